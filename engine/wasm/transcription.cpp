// C ABI of transcription: template transcription with its fall-backs, and learned bells.
// Both answer doubles laid out as
//   length, sourceBank, currentMatched, matched, event count, sample count,
//   algorithm length, the algorithm's characters,
//   beat, bell, velocity, confidence per event,
//   bell, hz, sample count, the samples per learned sample.
// Progress goes to the imported engine_progress.
#include <string_view>
#include <vector>

#include "abi.h"
#include "engine/onset_gating.h"
#include "engine/template_transcription.h"

using namespace velarin;

// The host's "env" module supplies this import; every progress fraction the analyses report is
// forwarded to it unchanged.
extern "C" __attribute__((import_module("env"), import_name("engine_progress"))) void engine_progress(double fraction);

namespace {

// A named function, so the analyses and learnedTranscription can each take it as their progress
// callback.
void reportProgress(double fraction) { engine_progress(fraction); }

// Flattens a transcription into the layout described at the top: seven header values, then the
// algorithm, the events and the learned samples, in that order. Counts come before their blocks so
// a reader can split the array. With algorithm "ab", two events and one learned sample of three
// samples, the answer holds 7 + 2 + 8 + 6 = 23 doubles.
EngineResult* answer(const Transcription& t) {
  std::vector<double> values{t.length,
                             static_cast<double>(t.sourceBank),
                             t.currentMatched ? 1.0 : 0.0,
                             t.matched ? 1.0 : 0.0,
                             static_cast<double>(t.events.size()),
                             static_cast<double>(t.learnedSamples.size()),
                             static_cast<double>(t.algorithm.size())};
  // Through unsigned char, each character becomes a byte value from 0 to 255, so bytes above 127
  // do not turn negative.
  for (char c : t.algorithm) values.push_back(static_cast<unsigned char>(c));
  for (const TranscribedEvent& e : t.events) {
    values.insert(values.end(), {e.beat, static_cast<double>(e.bell), e.velocity, e.confidence});
  }
  for (const LearnedSample& s : t.learnedSamples) {
    // The per-sample count comes before the samples themselves, since learned samples may differ
    // in length.
    values.insert(values.end(), {static_cast<double>(s.bell), s.hz, static_cast<double>(s.pcm.size())});
    values.insert(values.end(), s.pcm.begin(), s.pcm.end());
  }
  return abi::success(std::span<const double>(values));
}

// Element i of each of the three arrays describes template i; all three must hold at least count
// entries.
std::vector<BellTemplate> bellTemplates(const float* const* pcm, const uint32_t* lengths, const int32_t* bells,
                                        uint32_t count) {
  std::vector<BellTemplate> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back({bells[i], {pcm[i], lengths[i]}});
  return out;
}

// banks x bells x variants x (fftSize/2 + 1) floats, bank by bank, bell by bell.
ReferenceBanks referenceBanks(const float* values, uint32_t bankCount, uint32_t bellCount, uint32_t variantCount,
                              uint32_t fftSize, double rate) {
  // Rebuilds the nested banks from one flat array; the caller's rate and FFT size travel with them
  // as given.
  ReferenceBanks refs{.rate = rate, .fftSize = fftSize, .banks = {}};
  std::size_t bins = fftSize / 2 + 1;
  for (uint32_t b = 0; b < bankCount; ++b) {
    // Each bank starts with bellCount entries, which the loops below fill variant by variant.
    ReferenceBank& bank = refs.banks.emplace_back(bellCount);
    for (uint32_t bell = 0; bell < bellCount; ++bell) {
      for (uint32_t v = 0; v < variantCount; ++v) {
        // Offset of bank b, bell, variant v: with 15 bells, 3 variants and fftSize 16 (9 bins),
        // bank 1, bell 2, variant 0 starts at ((1 × 15 + 2) × 3 + 0) × 9 = 459. The size_t cast
        // keeps the product from wrapping at 32 bits.
        const float* first = values + ((static_cast<std::size_t>(b) * bellCount + bell) * variantCount + v) * bins;
        bank[bell].emplace_back(first, first + bins);
      }
    }
  }
  return refs;
}

using Analysis = Outcome<Transcription> (*)(const TranscriptionInput&, const std::function<void(double)>&);

// Shared body of both transcription exports: converts the raw arrays, runs the given analysis
// synchronously and flattens its result.
EngineResult* transcribe(Analysis analysis, const float* pcm, uint32_t length, double rate, double bpm,
                         double sensitivity, const float* const* templates, const uint32_t* templateLengths,
                         const int32_t* templateBells, uint32_t templateCount, const float* banks, uint32_t bankCount,
                         uint32_t bellCount, uint32_t variantCount, uint32_t fftSize, double bankRate,
                         int32_t referenceMode, int32_t bank) {
  std::vector<BellTemplate> bells = bellTemplates(templates, templateLengths, templateBells, templateCount);
  // refs is built even when bankCount is 0, but then the input carries a null pointer instead. It
  // lives on this frame, so the analysis must not keep its address past the call.
  ReferenceBanks refs = referenceBanks(banks, bankCount, bellCount, variantCount, fftSize, bankRate);
  // Only referenceMode 1 selects the current references; every other value means auto.
  TranscriptionInput input{.pcm = {pcm, length},
                           .rate = rate,
                           .bpm = bpm,
                           .sensitivity = sensitivity,
                           .templates = bells,
                           .referenceBanks = bankCount ? &refs : nullptr,
                           .currentMode = referenceMode == 1,
                           .bank = bank};
  auto result = analysis(input, reportProgress);
  // A failure passes its error code through, and no partial transcription is returned.
  if (!result.ok()) return abi::failure(result.error);
  return answer(result.value);
}

}  // namespace

// referenceMode: 1 for "current", 0 for "auto". bankCount 0: no reference banks.
ENGINE_EXPORT("engine_transcribe")
EngineResult* engine_transcribe(const float* pcm, uint32_t length, double rate, double bpm, double sensitivity,
                                const float* const* templates, const uint32_t* templateLengths,
                                const int32_t* templateBells, uint32_t templateCount, const float* banks,
                                uint32_t bankCount, uint32_t bellCount, uint32_t variantCount, uint32_t fftSize,
                                double bankRate, int32_t referenceMode, int32_t bank) {
  return transcribe(analyze, pcm, length, rate, bpm, sensitivity, templates, templateLengths, templateBells,
                    templateCount, banks, bankCount, bellCount, variantCount, fftSize, bankRate, referenceMode, bank);
}

// The same arguments and answer; strike times from the recording's onsets.
ENGINE_EXPORT("engine_transcribe_by_onsets")
EngineResult* engine_transcribe_by_onsets(const float* pcm, uint32_t length, double rate, double bpm,
                                          double sensitivity, const float* const* templates,
                                          const uint32_t* templateLengths, const int32_t* templateBells,
                                          uint32_t templateCount, const float* banks, uint32_t bankCount,
                                          uint32_t bellCount, uint32_t variantCount, uint32_t fftSize, double bankRate,
                                          int32_t referenceMode, int32_t bank) {
  // Identical to engine_transcribe except for the analysis function passed in.
  return transcribe(analyzeByOnsets, pcm, length, rate, bpm, sensitivity, templates, templateLengths, templateBells,
                    templateCount, banks, bankCount, bellCount, variantCount, fftSize, bankRate, referenceMode, bank);
}

ENGINE_EXPORT("engine_learn_bells")
EngineResult* engine_learn_bells(const float* pcm, uint32_t length, double rate, double bpm, double sensitivity,
                                 int32_t bank) {
  // Learning takes no templates or reference banks, only the recording, tempo, sensitivity and
  // bank; the answer uses the same layout as transcription.
  auto result = learnedTranscription({.pcm = {pcm, length}, .rate = rate, .bpm = bpm, .sensitivity = sensitivity}, bank,
                                     reportProgress);
  if (!result.ok()) return abi::failure(result.error);
  return answer(result.value);
}
