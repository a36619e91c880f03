#include "engine/pitch_estimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/fft.h"

namespace velarin {

std::optional<PitchEstimate> estimatePitch(std::span<const float> pcm, double rate) {
  if (!std::isfinite(rate) || rate <= 0) return std::nullopt;
  constexpr std::size_t kFftSize = 32768;
  auto skip = std::min(pcm.size(), static_cast<std::size_t>(std::floor(0.012 * rate)));
  std::size_t length = std::min({pcm.size() - skip, static_cast<std::size_t>(std::floor(0.5 * rate)), kFftSize});
  if (length < 128) return std::nullopt;

  std::vector<double> x(kFftSize, 0.0), re(kFftSize / 2 + 1), im(kFftSize / 2 + 1);
  for (std::size_t i = 0; i < length; ++i) {
    double window =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length - 1));
    x[i] = pcm[skip + i] * window;
  }
  RealFftPlan(kFftSize).transform(x.data(), re.data(), im.data());
  auto mag = [&](std::size_t k) { return std::hypot(re[k], im[k]); };

  // Partials from 45 Hz to 5 kHz; bins below 3 have no left neighbour worth comparing.
  auto first = std::max<std::size_t>(3, static_cast<std::size_t>(std::ceil(45.0 * kFftSize / rate)));
  auto last = std::min<std::size_t>(kFftSize / 2 - 1, static_cast<std::size_t>(std::floor(5000.0 * kFftSize / rate)));
  std::vector<std::size_t> peaks;
  for (std::size_t k = first; k < last; ++k) {
    if (mag(k) > mag(k - 1) && mag(k) >= mag(k + 1)) peaks.push_back(k);
  }
  if (peaks.empty()) return std::nullopt;
  double strongest = 0;
  for (std::size_t k : peaks) strongest = std::max(strongest, mag(k));
  std::size_t k = *std::find_if(peaks.begin(), peaks.end(), [&](std::size_t p) { return mag(p) >= 0.36 * strongest; });

  double a = std::log(mag(k - 1) + 1e-12), b = std::log(mag(k) + 1e-12), c = std::log(mag(k + 1) + 1e-12);
  double curve = a - 2 * b + c;
  double shift = curve == 0 ? 0 : std::clamp(0.5 * (a - c) / curve, -0.5, 0.5);
  return PitchEstimate{(static_cast<double>(k) + shift) * rate / kFftSize, std::min(1.0, mag(k) / strongest)};
}

}  // namespace velarin
