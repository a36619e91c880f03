/*
 * Checks the FFT routines on random input at several sizes. fft is compared with a direct O(n²)
 * DFT, and RealFftPlan with the lower half of FftPlan's complex result. A further test checks that
 * bad lengths are rejected. Each size seeds its own generator, so the inputs repeat from run to
 * run.
 */
#include "engine/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace velarin {
namespace {

std::vector<std::complex<double>> directDft(const std::vector<double>& re, const std::vector<double>& im) {
  std::size_t n = re.size();
  std::vector<std::complex<double>> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<double> sum;
    for (std::size_t j = 0; j < n; ++j) {
      // Reducing k * j modulo n keeps the angle within one turn, which limits rounding error in
      // the reference as n grows.
      double angle = -2 * std::numbers::pi * static_cast<double>((k * j) % n) / static_cast<double>(n);
      sum += std::complex<double>(re[j], im[j]) * std::polar(1.0, angle);
    }
    out[k] = sum;
  }
  return out;
}

class FftAgainstDft : public testing::TestWithParam<std::size_t> {};

TEST_P(FftAgainstDft, MatchesOnRandomInput) {
  std::size_t n = GetParam();
  // The seed is the size, so each parameter always sees the same data.
  std::mt19937 random(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> re(n), im(n);
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = value(random);
    im[i] = value(random);
  }
  auto expected = directDft(re, im);
  ASSERT_EQ(fft(re, im), Error::kNone);
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_NEAR(re[k], expected[k].real(), 1e-9) << "bin " << k;
    EXPECT_NEAR(im[k], expected[k].imag(), 1e-9) << "bin " << k;
  }
}

// Size 1 is included; the transform of a single sample is that sample.
INSTANTIATE_TEST_SUITE_P(Sizes, FftAgainstDft, testing::Values(1, 2, 4, 8, 16, 64, 256, 1024, 2048),
                         [](const auto& info) { return "size_" + std::to_string(info.param); });

class RealFftAgainstComplex : public testing::TestWithParam<std::size_t> {};

TEST_P(RealFftAgainstComplex, GivesTheComplexTransformsLowerHalf) {
  std::size_t n = GetParam();
  std::mt19937 random(static_cast<unsigned>(n) + 7);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> x(n), re(n), im(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) re[i] = x[i] = value(random);
  // The complex plan works in place on re and im, which start as the real input with zero
  // imaginary part.
  FftPlan(n).transform(re.data(), im.data());
  // The real plan yields n / 2 + 1 bins, from 0 through the Nyquist bin.
  std::vector<double> realRe(n / 2 + 1), realIm(n / 2 + 1);
  RealFftPlan plan(n);
  plan.transform(x.data(), realRe.data(), realIm.data());
  double scale = 0;
  // The tolerance scales with the largest magnitude, so large sizes such as 32768 are judged
  // relative to their own output.
  for (std::size_t k = 0; k < n; ++k) scale = std::max(scale, std::hypot(re[k], im[k]));
  for (std::size_t k = 0; k <= n / 2; ++k) {
    EXPECT_NEAR(realRe[k], re[k], 1e-9 * scale) << "bin " << k;
    EXPECT_NEAR(realIm[k], im[k], 1e-9 * scale) << "bin " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealFftAgainstComplex, testing::Values(2, 4, 8, 16, 64, 1024, 2048, 32768),
                         [](const auto& info) { return "size_" + std::to_string(info.param); });

TEST(Fft, RejectsBadLengths) {
  std::vector<double> three(3), four(4), eight(8);
  std::vector<double> none;
  // Length 3 is rejected, as are arrays of differing lengths and empty input.
  EXPECT_EQ(fft(three, three), Error::kBadSize);
  EXPECT_EQ(fft(four, eight), Error::kBadSize);
  EXPECT_EQ(fft(none, none), Error::kBadSize);
}

}  // namespace
}  // namespace velarin
