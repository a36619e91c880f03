#pragma once
// Readable names for parameterised cases, so ctest lists "/beat_5_25" rather than "/2".

#include <cmath>
#include <cstdio>
#include <string>

namespace velarin::testing {

// "5_25" for 5.25, "minus_1" for -1, "inf" for infinity: only letters, digits and '_'.
inline std::string numberName(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "minus_inf";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(value));
  std::string name = value < 0 ? "minus_" : "";
  for (const char* c = text; *c; ++c) name += *c == '.' ? '_' : *c == '+' ? 'p' : *c == '-' ? 'm' : *c;
  return name;
}

}  // namespace velarin::testing
