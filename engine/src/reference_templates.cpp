#include "engine/reference_templates.h"

#include <cmath>

#include "engine/centred_frames.h"
#include "engine/tone_analysis.h"

namespace velarin {
namespace {

// Frame index ranges of the three stretches: centres 0-87 ms, 93-273 ms and 279-807 ms at 11025 Hz.
constexpr std::array<std::array<std::size_t, 2>, 3> kStretches{{{0, 16}, {16, 48}, {48, 140}}};

void scaleToUnitLength(ReferenceVariant& v) {
  double length = norm(v);
  if (length <= 1e-12) return;
  for (double& value : v) value /= length;
}

}  // namespace

std::vector<BellReference> currentReferences(std::span<const std::span<const float>> sounds, std::size_t n) {
  CentredSpectra frames(n);
  std::vector<double> magnitudes(n / 2 + 1);
  std::vector<BellReference> out;
  out.reserve(sounds.size());
  for (std::span<const float> sound : sounds) {
    BellReference bell;
    for (std::size_t v = 0; v < kStretches.size(); ++v) {
      bell[v].assign(n / 2 + 1, 0.0);
      for (std::size_t f = kStretches[v][0]; f < kStretches[v][1] && f * kReferenceHop < sound.size(); ++f) {
        frames.magnitudes(sound, static_cast<std::ptrdiff_t>(f * kReferenceHop), kReferenceFirstBin, magnitudes);
        for (std::size_t k = kReferenceFirstBin; k <= n / 2; ++k) bell[v][k] += magnitudes[k];
      }
      scaleToUnitLength(bell[v]);
    }
    out.push_back(std::move(bell));
  }
  return out;
}

}  // namespace velarin
