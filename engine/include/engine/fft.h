#pragma once
// Forward discrete Fourier transform, in place, 64-bit:
//   X[k] = sum_n x[n] * exp(-2*pi*i*k*n/N), unscaled.
// The inverse is the forward transform of the conjugate, conjugated.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "engine/error.h"

namespace velarin {

bool isPowerOfTwo(std::size_t n);

// A transform of one power-of-two size. Building it allocates its tables;
// transform() allocates nothing, so a plan can live in a hot loop.
class FftPlan {
 public:
  // size must be a power of two (isPowerOfTwo).
  explicit FftPlan(std::size_t size);

  std::size_t size() const { return size_; }

  // re and im hold size() values each.
  void transform(double* re, double* im) const;

 private:
  std::size_t size_;
  std::vector<std::pair<std::size_t, std::size_t>> swaps_;  // bit-reversal pairs (i < j)
  std::vector<double> cos_, sin_;  // twiddles of the stages after the first two, stage by stage
};

// The transform of a real sequence of one power-of-two size, through a complex one of
// half the size. Holds its own scratch, so one plan serves one thread.
class RealFftPlan {
 public:
  // size must be a power of two, at least 2.
  explicit RealFftPlan(std::size_t size);

  std::size_t size() const { return 2 * half_.size(); }

  // x holds size() values; re and im receive bins 0..size()/2 (size()/2 + 1 values each).
  void transform(const double* x, double* re, double* im);

 private:
  FftPlan half_;
  std::vector<double> zr_, zi_;
  std::vector<double> cos_, sin_;  // e^(-2*pi*i*k/size) for k <= size/2
};

// One-off transform; builds a plan. Error::kBadSize when the lengths differ or are
// not a power of two.
Error fft(std::span<double> re, std::span<double> im);

}  // namespace velarin
