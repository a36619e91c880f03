#pragma once
// The four recorded-style banks: what each bell of each bank is made of. Bank 0 is the
// modern factory set tuned to the author's notes; banks 1 to 3 are older sets, each
// with its own partial ratios, brightness and beat. All are synthesised.
#include <array>
#include <string>
#include <vector>

#include "bell_voice.h"
#include "engine/bell_model.h"

namespace velarin::sounds {

inline constexpr int designedBankCount = 4;

// MIDI notes of the factory bells (the author's scale), bell 0 first.
inline constexpr std::array<int, bells::kBellCount> factoryNotes{82, 79, 77, 75, 72, 70, 68, 65,
                                                                 63, 60, 58, 54, 51, 48, 44};

struct NamedPartial {
  std::string name;
  double hz;
};

struct BellDesign {
  double kilograms;
  double strikeHz;  // the prime, heard as the bell's note
  BellVoice voice;
  std::vector<NamedPartial> partials;  // main mode of each partial, as rendered
};

// bank 0..3, bell 0..14.
BellDesign designBell(int bank, int bell);

// Its name in the bundle, e.g. "audio/factory/2000.mp3" or "audio/archive/1_6000.mp3".
std::string bundleName(int bank, int bell);

}  // namespace velarin::sounds
