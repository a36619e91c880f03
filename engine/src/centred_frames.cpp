/*
 * Computes spectra of n-sample frames centred on a chosen sample. The constructor builds a
 * periodic Hann window, transform windows the frame and runs a real FFT into n/2 + 1 bins, and
 * magnitudes turns those bins into amplitudes.
 */
#include "engine/centred_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velarin {

CentredSpectra::CentredSpectra(std::size_t n) : plan_(n), window_(n), frame_(n), re_(n / 2 + 1), im_(n / 2 + 1) {
  for (std::size_t j = 0; j < n; ++j) {
    window_[j] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n));
  }
}

void CentredSpectra::transform(std::span<const float> x, std::ptrdiff_t centre) {
  std::size_t n = size();
  // Samples before 0 or past the end of x read as zero, so a frame may hang off either edge.
  std::ptrdiff_t start = centre - static_cast<std::ptrdiff_t>(n / 2);
  auto count = static_cast<std::ptrdiff_t>(x.size());
  for (std::size_t j = 0; j < n; ++j) {
    std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(j);
    frame_[j] = at >= 0 && at < count ? x[static_cast<std::size_t>(at)] * window_[j] : 0.0;
  }
  plan_.transform(frame_.data(), re_.data(), im_.data());
}

void CentredSpectra::magnitudes(std::span<const float> x, std::ptrdiff_t centre, std::size_t firstBin,
                                std::span<double> out) {
  transform(x, centre);
  std::size_t bins = size() / 2 + 1;
  // out must hold n/2 + 1 values. Bins below firstBin are zeroed, and if firstBin is past the last
  // bin, every value is zeroed.
  std::size_t low = std::min(firstBin, bins);
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(low), 0.0);
  for (std::size_t k = low; k < bins; ++k) out[k] = std::hypot(re_[k], im_[k]);
}

}  // namespace velarin
