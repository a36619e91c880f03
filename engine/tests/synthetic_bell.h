#pragma once
// Test signals: bell-like strikes (a 4 ms attack, a decaying fundamental and two
// inharmonic partials) added into a recording. A strike rings to the recording's end,
// so no cut-off click makes a false onset.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace velarin::testing {

inline void addStrike(std::vector<float>& pcm, double rate, double at, double hz, double amplitude = 0.5) {
  auto first = static_cast<std::size_t>(std::llround(at * rate));
  for (std::size_t j = 0; first + j < pcm.size(); ++j) {
    double t = static_cast<double>(j) / rate;
    double w = 2 * std::numbers::pi * hz * t;
    double sound = std::sin(w) * std::exp(-t / 0.8) + 0.28 * std::sin(2.756 * w) * std::exp(-t / 0.38) +
                   0.09 * std::sin(5.404 * w) * std::exp(-t / 0.14);
    pcm[first + j] += static_cast<float>(amplitude * std::min(1.0, t / 0.004) * sound);
  }
}

inline std::vector<float> strike(double rate, double hz, double seconds = 1.0) {
  std::vector<float> pcm(static_cast<std::size_t>(seconds * rate));
  addStrike(pcm, rate, 0, hz);
  return pcm;
}

}  // namespace velarin::testing
