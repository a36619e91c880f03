#pragma once
// Bells learned from the recording itself: its whitened spectrogram factorized into at
// most ten whole spectra, strikes found on their activations, components that always
// rise together merged into one voice, and a clean sample of each voice cut out of the
// recording with a soft spectral mask.
#include <functional>
#include <span>
#include <vector>

#include "engine/analyze_unknown.h"

namespace velarin {

struct LearnInput {
  std::span<const float> pcm;
  double rate = 11025;
  double bpm = 60;
  double sensitivity = 0;  // 0: the default; smaller values find more strikes
};

struct LearnedSample {
  int bell = 0;
  std::vector<float> pcm;  // at the recording's rate
  double hz = 0;
};

struct LearnedBells {
  std::vector<TranscribedEvent> events;  // in beat order; bell 0 is the highest voice
  std::vector<LearnedSample> samples;    // one per voice, in bell order
  double length = 0;                     // beats
};

inline constexpr const char* kLearnedAlgorithm = "recording-bell-dictionary-6";

// Never fails on a recording without strikes: it then learns no voice. Error::kBadRate
// or Error::kBadTempo for a rate or tempo that is not a positive number.
Outcome<LearnedBells> learnBells(const LearnInput& input, const std::function<void(double)>& progress);

}  // namespace velarin
