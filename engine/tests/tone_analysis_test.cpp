/*
 * Checks the tone analysis functions against inputs whose answers are known: pure sines sampled at
 * 11025 Hz, synthetic bell strikes and small hand-built vectors. The spectrum tests fix the bin
 * count, the removal of DC and of content below 45 Hz, and zero padding. The signature tests fix
 * how much of the earlier spectrum survives.
 */
#include "engine/tone_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "synthetic_bell.h"

namespace velarin {
namespace {

constexpr double kRate = 11025;

std::vector<float> sine(double hz, std::size_t length, double amplitude = 1) {
  std::vector<float> x(length);
  for (std::size_t j = 0; j < length; ++j)
    x[j] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * j / kRate));
  return x;
}

TEST(Spectrum, PeaksAtTheToneAndCutsBelow45Hz) {
  std::size_t n = 2048;
  double binHz = kRate / n;
  // binHz is 11025/2048, about 5.38 Hz, so this tone lies exactly on bin 100.
  auto x = sine(100 * binHz, 4096);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] += 1.0f;  // DC must vanish
  auto s = spectrum(x, 0, n, kRate);
  ASSERT_EQ(s.size(), n / 2);
  EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 100);
  // ceil(45 * 2048 / 11025) is ceil(8.36), so bins 0 through 8 must be exactly zero.
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::ceil(45 * n / kRate)); ++k) EXPECT_EQ(s[k], 0) << k;
}

TEST(Spectrum, ReadsOutsideTheSignalAsZero) {
  auto x = sine(440, 512);
  // Starting at -256 must match the signal padded with 256 zeros on each side, and a start past
  // the end gives only zeros.
  auto whole = spectrum(x, -256, 1024, kRate);
  std::vector<float> padded(1024, 0.0f);
  std::copy(x.begin(), x.end(), padded.begin() + 256);
  EXPECT_EQ(whole, spectrum(padded, 0, 1024, kRate));
  for (double v : spectrum(x, 4096, 1024, kRate)) EXPECT_EQ(v, 0);
}

TEST(Signature, AtTimeZeroIsATenthOfTheFirstSpectrumTwice) {
  auto x = testing::strike(kRate, 500);
  auto first = spectrum(x, 0, 2048, kRate);
  auto s = signature(x, 0, kRate);
  for (std::size_t k = 0; k < s.size(); ++k) EXPECT_NEAR(s[k], 0.2 * first[k], 1e-9);
}

TEST(Signature, KeepsAFifthOfWhatWasAlreadySounding) {
  auto x = sine(300, 3 * 2048, 0.5);
  // 300 Hz falls at 55.7 bins and rounds to bin 56, and 1200 Hz rounds to bin 223.
  auto humBin = static_cast<std::size_t>(std::lround(300 * 2048 / kRate));
  double hum = spectrum(x, 0, 2048, kRate)[humBin];
  // The strike starts at sample 3072, so the hum that was already sounding keeps a fifth of its
  // level there.
  testing::addStrike(x, kRate, 3072 / kRate, 1200);
  auto s = signature(x, 3072 / kRate, kRate);
  EXPECT_NEAR(s[humBin], 0.2 * hum, 1e-6 * hum);
  EXPECT_GT(s[static_cast<std::size_t>(std::lround(1200 * 2048 / kRate))], 4 * s[humBin]);
}

struct ToneCase {
  const char* name;
  std::vector<double> s;
  double bin;
};

TEST(MainTone, PicksTheLowestProminentPeak) {
  double len = 16;
  std::vector<ToneCase> cases = {
      {"lowest peak above 0.27 of the largest", {0, 0, 0, 3, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
      {"weak low peak skipped", {0, 0, 0, 2, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
      {"plateau counts at its first bin", {0, 0, 0, 5, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
      {"no peak gives bin 8", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 8},
      {"silence gives bin 8", std::vector<double>(16, 0.0), 8},
  };
  // A bin maps to bin * 11025 / 32 Hz. A peak of 3 against 10 passes the 0.27 ratio, but 2 against
  // 10 does not.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(mainTone(c.s, kRate), c.bin * kRate / (2 * len)) << c.name;
}

TEST(MainTone, OfASyntheticBellIsItsFundamental) {
  auto s = signature(testing::strike(kRate, 932.327), 0, kRate);
  EXPECT_NEAR(mainTone(s, kRate), 932.327, kRate / 2048);
}

TEST(Median, TakesTheUpperMiddle) {
  struct Case {
    std::vector<double> values;
    double median;
  };
  // Even counts take the higher middle value after sorting, so {4, 1, 3, 2} gives 3, and an empty
  // list gives 0.
  std::vector<Case> cases = {{{}, 0}, {{7}, 7}, {{3, 1}, 3}, {{5, 1, 4}, 4}, {{4, 1, 3, 2}, 3}};
  for (const auto& c : cases) EXPECT_EQ(median(c.values), c.median);
}

TEST(Cosine, OfZeroVectorsIsZeroNotNaN) {
  std::vector<double> zero(4, 0.0), a{1, 2, 0, 0}, b{2, 4, 0, 0}, c{0, 0, 1, 0};
  EXPECT_EQ(cosine(zero, zero), 0);
  EXPECT_NEAR(cosine(a, b), 1, 1e-12);
  EXPECT_EQ(cosine(a, c), 0);
}

}  // namespace
}  // namespace velarin
