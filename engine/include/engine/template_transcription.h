#pragma once
// Template transcription: every short-time spectrum of a recording explained as a
// non-negative mixture of whole-bell reference spectra; a strike is a fresh rise in one
// bell's summed weight. Falls back to learned bells when no reference bank explains the
// recording, and to the unknown-bell analysis when the activations show no strike.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/analyze_unknown.h"
#include "engine/learned_bells.h"

namespace velarin {

// A bell's variants (attack, early decay, late decay, or fewer), each fftSize/2 + 1 bins.
using BellVariants = std::vector<std::vector<double>>;
using ReferenceBank = std::vector<BellVariants>;  // bells in bell order

struct ReferenceBanks {
  double rate = 11025;
  std::size_t fftSize = 2048;
  std::vector<ReferenceBank> banks;
};

struct SpectralFrames {
  std::vector<std::vector<double>> rows;  // per frame, bins 0..n/2, whitened
  std::vector<double> weights;            // per bin
};

struct Dictionary {
  std::vector<std::vector<double>> columns;  // unit length over the bins from kReferenceFirstBin
  std::vector<int> owners;                   // the bell of each column
  std::vector<double> gram;                  // columns x columns, row by row
};

struct FrameFit {
  std::vector<double> h;
  double explained = 0;  // the reduction of the squared error that h achieves
};

SpectralFrames spectralFrames(std::span<const float> pcm, std::size_t n, std::size_t hop,
                              const std::function<void(double)>& progress);
Dictionary dictionary(const ReferenceBank& bank, std::span<const double> weights);
// Non-negative least squares by cyclic coordinate descent from `initial` (empty: zeros).
FrameFit fit(const Dictionary& dict, std::span<const double> y, std::span<const double> initial);

struct TranscriptionInput {
  std::span<const float> pcm;
  double rate = 11025;
  double bpm = 60;
  double sensitivity = 0;                          // 0: the default; smaller values find more strikes
  std::span<const BellTemplate> templates;         // the current slot sounds
  const ReferenceBanks* referenceBanks = nullptr;  // null: none served
  bool currentMode = false;                        // reference mode "current"
  int bank = 0;                                    // the current bank
  // The bank choice counts as no match when the runner-up bank's confidence exceeds this
  // share of the best one's; 1 leaves the runner-up aside.
  double distinctMatch = 1;
};

struct Transcription {
  std::vector<TranscribedEvent> events;
  double length = 0;  // beats
  int sourceBank = 0;
  bool currentMatched = false;
  bool matched = false;
  std::string algorithm;
  std::vector<LearnedSample> learnedSamples;  // the learned path only
};

inline constexpr const char* kTemplateAlgorithm = "whole-bell-activations-5";

// Learned bells as a transcription record: not matched, sourceBank = bank.
Outcome<Transcription> learnedTranscription(const LearnInput& input, int bank,
                                            const std::function<void(double)>& progress);

// Fails with Error::kSilentFragment when nothing is audible and Error::kNoStrikes when
// no path finds a strike.
Outcome<Transcription> analyze(const TranscriptionInput& input, const std::function<void(double)>& progress);

}  // namespace velarin
