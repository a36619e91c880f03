#include "engine/output_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/mixer_output.h"

namespace velarin {

OutputStage::OutputStage(double rate) : slew_(glideStep(rate)) {}

void OutputStage::beginChunk(int frames) {
  for (int n = 0; n < frames; ++n) {
    masterNow_ += (master_ - masterNow_) * slew_;
    masterCurve_[n] = masterNow_;
    for (int g = 0; g < bells::kGroupCount; ++g) {
      gains_[g] += (volumes_[g] - gains_[g]) * slew_;
      gainCurves_[g][n] = gains_[g];
    }
  }
  std::fill_n(mixLeft_.begin(), frames, 0.0);
  std::fill_n(mixRight_.begin(), frames, 0.0);
  mixedUpTo_ = 0;
}

void OutputStage::mixUpTo(VoiceBank& voices, int frame) {
  const MixTarget target{{gainCurves_[0].data(), gainCurves_[1].data(), gainCurves_[2].data()},
                         stereo_,
                         mixLeft_.data(),
                         mixRight_.data()};
  voices.mix(target, mixedUpTo_, frame);
  mixedUpTo_ = frame;
}

void OutputStage::finishChunk(std::span<float> left, std::span<float> right) {
  for (std::size_t n = 0; n < left.size(); ++n) {
    const double l = softLimit(mixLeft_[n] * masterCurve_[n]);
    left[n] = static_cast<float>(l);
    if (!right.empty()) right[n] = static_cast<float>(softLimit(mixRight_[n] * masterCurve_[n]));
    peak_ = std::max(peak_, std::fabs(l));
  }
}

}  // namespace velarin
