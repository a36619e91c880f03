#pragma once
// Signal tools shared by the sample editor and the transcription: cropping with
// normalisation, resampling, mono mixdown and the attack finder.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/error.h"

namespace velarin {

// The longest signal a tool produces; beyond it the tools answer Error::kTooLong.
inline constexpr std::size_t kMaxSignalSamples = std::size_t{1} << 26;

// pcm[start..end seconds], normalised to a peak of 0.85 (at most eightfold gain),
// with a 5 ms fade at its end. Errors: badRate, cropTooShort, cropSilent.
Outcome<std::vector<float>> cropSample(std::span<const float> pcm, double rate, double start, double end);

// Linear interpolation from one rate to another. Errors: badRate, tooLong.
Outcome<std::vector<float>> resample(std::span<const float> pcm, double from, double to);

// The average of the channels, or the strongest channel when the average cancels out
// (opposite phases). Errors: badChannels when their lengths differ.
Outcome<std::vector<float>> monoAudio(std::span<const std::span<const float>> channels);

struct Attack {
  double seconds = 0;
  double strength = 0;  // flux relative to the strongest attack
};

// Likely strike onsets, by fresh spectral rise rather than loudness. Errors: badRate.
Outcome<std::vector<Attack>> sampleAttacks(std::span<const float> pcm, double rate);

}  // namespace velarin
