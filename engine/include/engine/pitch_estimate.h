#pragma once
// The pitch of a bell sound: the lowest prominent partial of its attack.
#include <optional>
#include <span>

namespace velarin {

struct PitchEstimate {
  double hz = 0;
  double confidence = 0;  // the partial's strength relative to the strongest, 0..1
};

// Nothing for sounds too short (under 128 samples after the first 12 ms), without a
// peak between 45 Hz and 5 kHz, or at an impossible rate.
std::optional<PitchEstimate> estimatePitch(std::span<const float> pcm, double rate);

}  // namespace velarin
