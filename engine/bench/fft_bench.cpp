// The 2048-point transform: our FFT against KissFFT (double precision) in the same run.
#include <benchmark/benchmark.h>
#include <kissfft.hh>

#include <complex>
#include <random>
#include <vector>

#include "engine/fft.h"

namespace {

constexpr std::size_t kSize = 2048;
constexpr int kRefreshEvery = 64;  // repeated transforms grow the values; start again before they overflow

std::vector<std::complex<double>> randomSignal() {
  std::mt19937 random(2048);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<std::complex<double>> x(kSize);
  for (auto& v : x) v = {value(random), value(random)};
  return x;
}

void ours(benchmark::State& state) {
  velarin::FftPlan plan(kSize);
  auto input = randomSignal();
  std::vector<double> re(kSize), im(kSize);
  int sinceRefresh = kRefreshEvery;
  for (auto _ : state) {
    if (sinceRefresh++ == kRefreshEvery) {
      for (std::size_t i = 0; i < kSize; ++i) re[i] = input[i].real(), im[i] = input[i].imag();
      sinceRefresh = 1;
    }
    plan.transform(re.data(), im.data());
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(im.data());
  }
}

void kiss(benchmark::State& state) {
  kissfft<double> plan(kSize, false);
  auto input = randomSignal();
  std::vector<std::complex<double>> a(kSize), b(kSize);
  int sinceRefresh = kRefreshEvery;
  for (auto _ : state) {
    if (sinceRefresh++ == kRefreshEvery) {
      a = input;
      sinceRefresh = 1;
    }
    plan.transform(a.data(), b.data());
    std::swap(a, b);
    benchmark::DoNotOptimize(a.data());
  }
}

}  // namespace

BENCHMARK(ours)->Name("fft2048/ours")->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(kiss)->Name("fft2048/kissfft")->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
