// Mixer render cost per 128-frame block at 48 kHz with 0, 16, 96 and 112 voices sounding,
// while playing in patterns mode (the scheduler runs every frame). Run by
// bench/suites/engine-mixer.sh; engine/bench/mixer_report.mjs does the same in WebAssembly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/mixer.h"

namespace velarin {
namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 128;
constexpr double kSoundSeconds = 12;
constexpr int kBlocksBetweenFirstHits = 8;  // spreads the voices over their sounds
constexpr int kBlocksBetweenRefills = 15;   // released voices are gone after 14.4 blocks
constexpr int kMeasuredBlocks = 2000;

SoundSet sounds() {
  SoundSet set;
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    set[bell].resize(static_cast<std::size_t>(kRate * kSoundSeconds));
    for (std::size_t i = 0; i < set[bell].size(); ++i) set[bell][i] = 0.3f * std::sin(0.01f * (bell + 1) * i);
  }
  return set;
}

void MixerBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  Mixer mixer(kRate);
  mixer.setSamples(sounds());
  for (int g = 0; g < bells::kGroupCount; ++g) mixer.setPattern(g, Pattern{static_cast<double>(g), g, 0, 32, {}});
  mixer.start(std::nullopt, 0);
  std::vector<float> left(kBlock);
  std::vector<float> right(kBlock);
  int next = 0;
  const auto hit = [&] { mixer.hit(next++ % bells::kBellCount, 1); };
  for (int v = 0; v < voices; ++v) {
    hit();
    for (int b = 0; b < kBlocksBetweenFirstHits; ++b) mixer.render(left, right);
  }
  // Past the soft limit the oldest voices fade out; fresh strikes keep the count up.
  const int refill = voices - VoiceBank::kSoftLimit;
  int blocks = 0;
  for (auto _ : state) {
    if (refill > 0 && ++blocks % kBlocksBetweenRefills == 0) {
      for (int v = 0; v < refill; ++v) hit();
    }
    mixer.render(left, right);
    benchmark::DoNotOptimize(left.data());
  }
}

BENCHMARK(MixerBlock)
    ->Arg(0)
    ->Arg(16)
    ->Arg(96)
    ->Arg(112)
    ->Iterations(kMeasuredBlocks)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velarin

BENCHMARK_MAIN();
