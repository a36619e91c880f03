#include "engine/fft.h"

#include <cmath>
#include <numbers>

namespace velarin {

bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

FftPlan::FftPlan(std::size_t size) : size_(size) {
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            swaps_.push_back(i);
            swaps_.push_back(j);
        }
    }
    cos_.resize(size / 2);
    sin_.resize(size / 2);
    for (std::size_t k = 0; k < size / 2; ++k) {
        double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
        cos_[k] = std::cos(angle);
        sin_[k] = std::sin(angle);
    }
}

void FftPlan::transform(double* re, double* im) const {
    for (std::size_t s = 0; s < swaps_.size(); s += 2) {
        std::swap(re[swaps_[s]], re[swaps_[s + 1]]);
        std::swap(im[swaps_[s]], im[swaps_[s + 1]]);
    }
    for (std::size_t half = 1; half < size_; half *= 2) {
        std::size_t stride = size_ / (2 * half);
        for (std::size_t start = 0; start < size_; start += 2 * half) {
            for (std::size_t k = 0; k < half; ++k) {
                double wr = cos_[k * stride], wi = -sin_[k * stride];
                std::size_t a = start + k, b = a + half;
                double tr = re[b] * wr - im[b] * wi;
                double ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

Error fft(std::span<double> re, std::span<double> im) {
    if (re.size() != im.size() || !isPowerOfTwo(re.size())) return Error::badSize;
    FftPlan(re.size()).transform(re.data(), im.data());
    return Error::none;
}

}  // namespace velarin
