#pragma once
// Bank 4, the synthesised set: a plain bell tone made at load time from the bell's weight.
#include <vector>

#include "engine/error.h"

namespace velarin {

// Fundamental of a bell of `kilograms`: 932.327 Hz at 3 kg, falling with the cube root of the weight.
double syntheticBellHz(double kilograms);

// The sound of bell 0..14 at `rate`: 2.2 s (bell 0) to 7.1 s (bell 14), ending in silence.
// Errors: badRate, badBell for a bell outside 0..14.
Outcome<std::vector<float>> syntheticBell(int bell, double rate);

}  // namespace velarin
