#include "engine/reference_templates.h"

#include <cmath>
#include <numbers>

#include "engine/fft.h"
#include "engine/tone_analysis.h"

namespace velarin {
namespace {

// Frame index ranges of the three stretches: centres 0-87 ms, 93-273 ms and 279-807 ms at 11025 Hz.
constexpr std::array<std::array<std::size_t, 2>, 3> kStretches{{{0, 16}, {16, 48}, {48, 140}}};

class FrameSpectra {
 public:
  explicit FrameSpectra(std::size_t n) : plan_(n), window_(n), re_(n), im_(n) {
    for (std::size_t j = 0; j < n; ++j) {
      window_[j] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n));
    }
  }

  // Adds the magnitudes of bins kReferenceFirstBin..n/2 of the frame centred on `centre`.
  void addFrame(std::span<const float> x, std::size_t centre, ReferenceVariant& sum) {
    std::size_t n = plan_.size();
    auto start = static_cast<std::ptrdiff_t>(centre) - static_cast<std::ptrdiff_t>(n / 2);
    auto count = static_cast<std::ptrdiff_t>(x.size());
    for (std::size_t j = 0; j < n; ++j) {
      std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(j);
      re_[j] = at >= 0 && at < count ? x[static_cast<std::size_t>(at)] * window_[j] : 0.0;
      im_[j] = 0;
    }
    plan_.transform(re_.data(), im_.data());
    for (std::size_t k = kReferenceFirstBin; k <= n / 2; ++k) sum[k] += std::hypot(re_[k], im_[k]);
  }

 private:
  FftPlan plan_;
  std::vector<double> window_, re_, im_;
};

void scaleToUnitLength(ReferenceVariant& v) {
  double length = norm(v);
  if (length <= 1e-12) return;
  for (double& value : v) value /= length;
}

}  // namespace

std::vector<BellReference> currentReferences(std::span<const std::span<const float>> sounds, std::size_t n) {
  FrameSpectra frames(n);
  std::vector<BellReference> out;
  out.reserve(sounds.size());
  for (std::span<const float> sound : sounds) {
    BellReference bell;
    for (std::size_t v = 0; v < kStretches.size(); ++v) {
      bell[v].assign(n / 2 + 1, 0.0);
      for (std::size_t f = kStretches[v][0]; f < kStretches[v][1] && f * kReferenceHop < sound.size(); ++f) {
        frames.addFrame(sound, f * kReferenceHop, bell[v]);
      }
      scaleToUnitLength(bell[v]);
    }
    out.push_back(std::move(bell));
  }
  return out;
}

}  // namespace velarin
