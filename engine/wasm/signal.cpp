// C ABI of the signal side: FFT, sample tools, pitch estimate, unknown-bell analysis, WAV.
// Signals arrive as pointers to 32-bit floats with their lengths; several signals as an
// array of pointers and an array of lengths.
#include <new>
#include <vector>

#include "abi.h"
#include "engine/analyze_unknown.h"
#include "engine/fft.h"
#include "engine/pitch_estimate.h"
#include "engine/sample_tools.h"
#include "engine/wav.h"

using namespace velarin;

extern "C" __attribute__((import_module("env"), import_name("engine_progress"))) void engine_progress(double fraction);

namespace {

std::vector<std::span<const float>> signals(const float* const* pointers, const uint32_t* lengths, uint32_t count) {
  std::vector<std::span<const float>> out;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) out.emplace_back(pointers[i], lengths[i]);
  return out;
}

template <class T>
EngineResult* answer(const Outcome<std::vector<T>>& outcome) {
  if (!outcome.ok()) return abi::failure(outcome.error);
  return abi::success(std::span<const T>(outcome.value));
}

}  // namespace

// In place on the real and imaginary parts; returns an error code.
ENGINE_EXPORT("engine_fft") int32_t engine_fft(double* re, uint32_t reLength, double* im, uint32_t imLength) {
  return static_cast<int32_t>(fft(std::span(re, reLength), std::span(im, imLength)));
}

// A plan for repeated transforms of one size: the pointer, or 0 for a size that is not
// a power of two.
ENGINE_EXPORT("engine_fft_plan") FftPlan* engine_fft_plan(uint32_t n) {
  return isPowerOfTwo(n) ? new (std::nothrow) FftPlan(n) : nullptr;
}

// In place on plan-size arrays.
ENGINE_EXPORT("engine_fft_plan_transform") void engine_fft_plan_transform(const FftPlan* plan, double* re, double* im) {
  plan->transform(re, im);
}

ENGINE_EXPORT("engine_fft_plan_free") void engine_fft_plan_free(FftPlan* plan) { delete plan; }

// Floats.
ENGINE_EXPORT("engine_crop_sample")
EngineResult* engine_crop_sample(const float* pcm, uint32_t length, double rate, double start, double end) {
  return answer(cropSample({pcm, length}, rate, start, end));
}

// Floats.
ENGINE_EXPORT("engine_resample")
EngineResult* engine_resample(const float* pcm, uint32_t length, double from, double to) {
  return answer(resample({pcm, length}, from, to));
}

// Floats.
ENGINE_EXPORT("engine_mono_audio")
EngineResult* engine_mono_audio(const float* const* channels, const uint32_t* lengths, uint32_t count) {
  return answer(monoAudio(signals(channels, lengths, count)));
}

// Doubles: seconds, strength per attack.
ENGINE_EXPORT("engine_sample_attacks")
EngineResult* engine_sample_attacks(const float* pcm, uint32_t length, double rate) {
  auto attacks = sampleAttacks({pcm, length}, rate);
  if (!attacks.ok()) return abi::failure(attacks.error);
  std::vector<double> values;
  for (const Attack& a : attacks.value) values.insert(values.end(), {a.seconds, a.strength});
  return abi::success(std::span<const double>(values));
}

// Doubles: hz, confidence; none without an estimate.
ENGINE_EXPORT("engine_estimate_pitch")
EngineResult* engine_estimate_pitch(const float* pcm, uint32_t length, double rate) {
  auto pitch = estimatePitch({pcm, length}, rate);
  std::vector<double> values;
  if (pitch) values = {pitch->hz, pitch->confidence};
  return abi::success(std::span<const double>(values));
}

// Doubles: the length in beats, then beat, bell, velocity, confidence per event.
// Progress goes to the imported engine_progress.
ENGINE_EXPORT("engine_analyze_unknown")
EngineResult* engine_analyze_unknown(const float* pcm, uint32_t length, double rate, double bpm, double sensitivity,
                                     const float* const* templates, const uint32_t* templateLengths,
                                     const int32_t* templateBells, uint32_t templateCount) {
  std::vector<BellTemplate> bells;
  for (uint32_t i = 0; i < templateCount; ++i) bells.push_back({templateBells[i], {templates[i], templateLengths[i]}});
  UnknownInput input{.pcm = {pcm, length}, .rate = rate, .bpm = bpm, .sensitivity = sensitivity, .templates = bells};
  auto analysis = analyzeUnknown(input, [](double fraction) { engine_progress(fraction); });
  if (!analysis.ok()) return abi::failure(analysis.error);
  std::vector<double> values{analysis.value.length};
  for (const TranscribedEvent& e : analysis.value.events) {
    values.insert(values.end(), {e.beat, static_cast<double>(e.bell), e.velocity, e.confidence});
  }
  return abi::success(std::span<const double>(values));
}

// Bytes of the file.
ENGINE_EXPORT("engine_wav_file")
EngineResult* engine_wav_file(const float* const* channels, const uint32_t* lengths, uint32_t count, double rate) {
  return answer(wavFile(signals(channels, lengths, count), rate));
}
