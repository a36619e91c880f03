#pragma once
// Level smoothing and the soft limiter of the mixer's output.

#include <cmath>

namespace velarin {

inline constexpr double kLimiterKnee = 0.8;
inline constexpr double kLimiterRange = 0.17;
inline constexpr double kLimiterCeiling = 0.97;

// Straight up to the knee, then a curve that joins it with equal slope and never passes
// the ceiling.
inline double softLimit(double x) {
  const double size = std::fabs(x);
  if (!(size > kLimiterKnee)) return x;
  const double limited = kLimiterKnee + kLimiterRange * (1 - std::exp(-(size - kLimiterKnee) / kLimiterRange));
  // knee + range rounds to just above the ceiling
  return std::copysign(std::fmin(limited, kLimiterCeiling), x);
}

// One-pole smoothing with a 12 ms time constant: the share of the remaining step that
// one frame covers.
inline double glideStep(double rate) { return 1 - std::exp(-1 / (0.012 * rate)); }

}  // namespace velarin
