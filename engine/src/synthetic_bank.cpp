#include "engine/synthetic_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/bell_model.h"
#include "engine/sample_tools.h"

namespace velarin {

double syntheticBellHz(double kilograms) { return 932.327 * std::cbrt(3 / kilograms); }

Outcome<std::vector<float>> syntheticBell(int bell, double rate) {
  if (!(rate >= 1 && rate <= 1e6)) return {.error = Error::kBadRate};
  if (bell < 0 || bell >= bells::kBellCount) return {.error = Error::kBadBell};
  double f = syntheticBellHz(bells::kWeights[static_cast<std::size_t>(bell)]);
  double fundamentalDecay = 0.8 + 0.08 * bell;
  auto length = static_cast<std::size_t>(std::floor(rate * (2.2 + 0.35 * bell)));
  if (length > kMaxSignalSamples) return {.error = Error::kTooLong};

  std::vector<float> pcm(length);
  for (std::size_t j = 0; j < length; ++j) {
    double t = static_cast<double>(j) / rate;
    double w = 2 * std::numbers::pi * f * t;
    double sound = std::sin(w) * std::exp(-t / fundamentalDecay) + 0.28 * std::sin(2.756 * w) * std::exp(-t / 0.38) +
                   0.09 * std::sin(5.404 * w) * std::exp(-t / 0.14);
    pcm[j] = static_cast<float>(0.48 * std::min(1.0, t / 0.004) * sound);
  }
  constexpr std::size_t kFade = 400;
  for (std::size_t j = 0; j < std::min(kFade, length); ++j) {
    pcm[length - 1 - j] = static_cast<float>(pcm[length - 1 - j] * (static_cast<double>(j) / kFade));
  }
  return {.value = std::move(pcm)};
}

}  // namespace velarin
