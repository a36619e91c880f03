#pragma once
// Spectral primitives shared by everything that looks at sound. Signals are mono 32-bit
// floats; samples outside a signal read as 0. A spectrum of size n is n/2 magnitudes,
// bin k at k * rate / n Hz, with the bins below 45 Hz left 0.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/fft.h"

namespace velarin {

inline constexpr double kLowCutHz = 45;
inline constexpr std::size_t kSignatureSize = 2048;

// Hann-windowed magnitude spectra of one size; owns its plan and buffers, so
// spectrum() allocates nothing.
class SpectrumAnalyzer {
 public:
  // n: a power of two, at least 2. Bins below cutHz are left 0.
  SpectrumAnalyzer(std::size_t n, double rate, double cutHz = kLowCutHz);

  std::size_t size() const { return plan_.size(); }
  std::size_t bins() const { return plan_.size() / 2; }

  // Magnitudes of x[start .. start+n-1] into out (bins() values).
  void spectrum(std::span<const float> x, std::ptrdiff_t start, std::span<double> out);

  // The onset signature at `at` seconds into out (bins() values): the spectrum of the
  // n samples from the strike less 0.8 times the spectrum of the n samples before it.
  void signature(std::span<const float> x, double at, std::span<double> out);

 private:
  RealFftPlan plan_;
  double rate_;
  std::size_t firstBin_;
  std::vector<double> window_, frame_, re_, im_, before_;
};

std::vector<double> spectrum(std::span<const float> x, std::ptrdiff_t start, std::size_t n, double rate);
std::vector<double> signature(std::span<const float> x, double at, double rate, std::size_t n = kSignatureSize);

// Euclidean length, or 1e-12 for a zero vector.
double norm(std::span<const double> a);
double cosine(std::span<const double> a, std::span<const double> b);

// The lowest prominent peak of a signature, in Hz.
double mainTone(std::span<const double> s, double rate);

// The element at floor(count/2) of the ascending order; 0 when empty.
double median(std::span<const double> values);
// The same, reordering values instead of copying them.
double medianInPlace(std::span<double> values);

}  // namespace velarin
