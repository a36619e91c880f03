#pragma once
// Spectra of frames centred on a sample under the periodic Hann window
// w[j] = 0.5 - 0.5 cos(2 pi j / n); samples outside the signal read as 0.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/fft.h"

namespace velarin {

class CentredSpectra {
 public:
  // n: a power of two, at least 2.
  explicit CentredSpectra(std::size_t n);

  std::size_t size() const { return plan_.size(); }
  double window(std::size_t j) const { return window_[j]; }

  // Transforms the frame centred on `centre`; re() and im() then hold bins 0..n/2.
  void transform(std::span<const float> x, std::ptrdiff_t centre);
  std::span<const double> re() const { return re_; }
  std::span<const double> im() const { return im_; }

  // Magnitudes of bins firstBin..n/2 of the frame centred on `centre` into out (n/2 + 1
  // values); the bins below firstBin are 0.
  void magnitudes(std::span<const float> x, std::ptrdiff_t centre, std::size_t firstBin, std::span<double> out);

 private:
  RealFftPlan plan_;
  std::vector<double> window_, frame_, re_, im_;
};

}  // namespace velarin
