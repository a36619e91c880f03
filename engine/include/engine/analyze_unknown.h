#pragma once
// The unknown-bell analysis: strikes found by spectral flux alone, grouped by the
// similarity of their onset signatures and named after the nearest bell.
#include <functional>
#include <span>
#include <vector>

#include "engine/error.h"

namespace velarin {

struct BellTemplate {
  int bell = 0;
  std::span<const float> pcm;  // the bell's sound at the analysis rate
};

struct UnknownInput {
  std::span<const float> pcm;
  double rate = 11025;
  double bpm = 60;
  double sensitivity = 0;  // 0: the default; smaller values find more strikes
  std::span<const BellTemplate> templates;
};

struct TranscribedEvent {
  double beat = 0;
  int bell = 0;
  double velocity = 0;
  double confidence = 0;
};

struct UnknownAnalysis {
  std::vector<TranscribedEvent> events;  // in time order
  double length = 0;                     // beats
};

inline constexpr const char* kUnknownAlgorithm = "adaptive-onsets-3";

// progress receives fractions 0..1. Fails with Error::kNoStrikes when nothing is found.
Outcome<UnknownAnalysis> analyzeUnknown(const UnknownInput& input, const std::function<void(double)>& progress);

}  // namespace velarin
