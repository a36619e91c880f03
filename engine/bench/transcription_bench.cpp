// Transcription of one minute at 11025 Hz: the template path choosing among five reference
// banks, and learned bells. Run by bench/suites/engine-transcription.sh;
// engine/bench/transcription_report.mjs does the same in WebAssembly.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/reference_templates.h"
#include "engine/synthetic_bank.h"
#include "engine/template_transcription.h"

namespace velarin {
namespace {

constexpr double kRate = 11025;
constexpr double kSeconds = 60;
constexpr double kStrikeEvery = 0.25;

struct Material {
  std::vector<std::vector<float>> sounds;
  std::vector<BellTemplate> templates;
  ReferenceBanks banks;
  std::vector<float> pcm;
};

// Bell (7 i) mod 15 struck every 0.25 s, each at 0.3 of its synthesised sound.
const Material& material() {
  static const Material m = [] {
    Material out;
    for (int bell = 0; bell < 15; ++bell) out.sounds.push_back(syntheticBell(bell, kRate).value);
    std::vector<std::span<const float>> firsts;
    for (int bell = 0; bell < 15; ++bell) {
      firsts.push_back(std::span(out.sounds[static_cast<std::size_t>(bell)]).first(static_cast<std::size_t>(kRate)));
      out.templates.push_back({bell, firsts.back()});
    }
    ReferenceBank bank;
    for (BellReference& bell : currentReferences(firsts)) bank.emplace_back(bell.begin(), bell.end());
    out.banks = {.rate = kRate, .fftSize = kReferenceFftSize, .banks = {bank, bank, bank, bank, bank}};
    out.pcm.assign(static_cast<std::size_t>(kSeconds * kRate), 0.0f);
    for (int i = 0; i * kStrikeEvery < kSeconds - 1; ++i) {
      const auto& sound = out.sounds[static_cast<std::size_t>(7 * i % 15)];
      auto first = static_cast<std::size_t>((0.2 + i * kStrikeEvery) * kRate);
      for (std::size_t j = 0; j < sound.size() && first + j < out.pcm.size(); ++j)
        out.pcm[first + j] += 0.3f * sound[j];
    }
    return out;
  }();
  return m;
}

void Transcribe(benchmark::State& state, bool withBanks) {
  const Material& m = material();
  TranscriptionInput input{.pcm = m.pcm,
                           .rate = kRate,
                           .bpm = 60,
                           .sensitivity = 0.472,
                           .templates = m.templates,
                           .referenceBanks = withBanks ? &m.banks : nullptr,
                           .currentMode = false,
                           .bank = 0};
  for (auto _ : state) benchmark::DoNotOptimize(analyze(input, [](double) {}));
}

BENCHMARK_CAPTURE(Transcribe, template, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Transcribe, learned, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velarin

BENCHMARK_MAIN();
