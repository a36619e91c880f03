#include "engine/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace velarin {
namespace {

// Stages 1 and 2 of the radix-2 transform together: their twiddles are 1 and -i, so a
// block of four is a multiplication-free 4-point DFT.
void firstStages(double* re, double* im, std::size_t n) {
  for (std::size_t a = 0; a + 3 < n; a += 4) {
    double r0 = re[a] + re[a + 1], i0 = im[a] + im[a + 1];
    double r1 = re[a] - re[a + 1], i1 = im[a] - im[a + 1];
    double r2 = re[a + 2] + re[a + 3], i2 = im[a + 2] + im[a + 3];
    double r3 = re[a + 2] - re[a + 3], i3 = im[a + 2] - im[a + 3];
    re[a] = r0 + r2, im[a] = i0 + i2;
    re[a + 2] = r0 - r2, im[a + 2] = i0 - i2;
    re[a + 1] = r1 + i3, im[a + 1] = i1 - r3;  // (r3 + i i3) * -i = i3 - i r3
    re[a + 3] = r1 - i3, im[a + 3] = i1 + r3;
  }
}

void stage(double* re, double* im, std::size_t n, std::size_t half, const double* wr, const double* wi) {
  for (std::size_t start = 0; start < n; start += 2 * half) {
    double* ar = re + start;
    double* ai = im + start;
    double* br = ar + half;
    double* bi = ai + half;
    for (std::size_t k = 0; k < half; ++k) {
      double tr = br[k] * wr[k] - bi[k] * wi[k];
      double ti = br[k] * wi[k] + bi[k] * wr[k];
      br[k] = ar[k] - tr;
      bi[k] = ai[k] - ti;
      ar[k] += tr;
      ai[k] += ti;
    }
  }
}

}  // namespace

bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

FftPlan::FftPlan(std::size_t size) : size_(size) {
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) swaps_.emplace_back(i, j);
  }
  // Stage by stage, the twiddles e^(-2*pi*i*k/(2*half)) for k < half, contiguous so
  // the butterflies read them in order. Stages with half < 4 need none.
  for (std::size_t half = 4; half < size; half *= 2) {
    for (std::size_t k = 0; k < half; ++k) {
      double angle = std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
      cos_.push_back(std::cos(angle));
      sin_.push_back(-std::sin(angle));
    }
  }
}

void FftPlan::transform(double* re, double* im) const {
  for (auto [i, j] : swaps_) {
    std::swap(re[i], re[j]);
    std::swap(im[i], im[j]);
  }
  if (size_ == 2) {
    double r = re[0] - re[1], i = im[0] - im[1];
    re[0] += re[1], im[0] += im[1];
    re[1] = r, im[1] = i;
    return;
  }
  firstStages(re, im, size_);
  std::size_t offset = 0;
  for (std::size_t half = 4; half < size_; half *= 2) {
    stage(re, im, size_, half, cos_.data() + offset, sin_.data() + offset);
    offset += half;
  }
}

RealFftPlan::RealFftPlan(std::size_t size)
    : half_(size / 2), zr_(size / 2), zi_(size / 2), cos_(size / 2 + 1), sin_(size / 2 + 1) {
  for (std::size_t k = 0; k <= size / 2; ++k) {
    double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
    cos_[k] = std::cos(angle);
    sin_[k] = -std::sin(angle);
  }
}

void RealFftPlan::transform(const double* x, double* re, double* im) {
  std::size_t h = half_.size();
  for (std::size_t m = 0; m < h; ++m) {
    zr_[m] = x[2 * m];
    zi_[m] = x[2 * m + 1];
  }
  half_.transform(zr_.data(), zi_.data());
  // Z holds the even samples' transform in its real part and the odd samples' in its
  // imaginary part; X[k] = E[k] + w^k O[k].
  for (std::size_t k = 0; k <= h; ++k) {
    std::size_t a = k % h, b = (h - k) % h;
    double er = 0.5 * (zr_[a] + zr_[b]), ei = 0.5 * (zi_[a] - zi_[b]);
    double orr = 0.5 * (zi_[a] + zi_[b]), oi = -0.5 * (zr_[a] - zr_[b]);
    re[k] = er + orr * cos_[k] - oi * sin_[k];
    im[k] = ei + orr * sin_[k] + oi * cos_[k];
  }
}

Error fft(std::span<double> re, std::span<double> im) {
  if (re.size() != im.size() || !isPowerOfTwo(re.size())) return Error::kBadSize;
  FftPlan(re.size()).transform(re.data(), im.data());
  return Error::kNone;
}

}  // namespace velarin
