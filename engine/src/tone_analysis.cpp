/*
 * Computes Hann-windowed magnitude spectra of float audio and derives a strike signature, a
 * dominant tone in Hz, cosine similarity and a median from them. SpectrumAnalyzer sizes its FFT
 * plan and scratch buffers once in the constructor, so repeated spectrum and signature calls reuse
 * them. The free spectrum and signature functions build a one-off analyzer for each call.
 * signature runs spectrum twice, at the onset and one frame earlier, and subtracts part of the
 * earlier magnitudes.
 */
#include "engine/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velarin {

// firstBin_ is the first bin at or above cutHz, rounded up: with n = 2048, rate 11025 and cutHz
// 100, 100 * 2048 / 11025 ≈ 18.58 gives bin 19.
SpectrumAnalyzer::SpectrumAnalyzer(std::size_t n, double rate, double cutHz)
    : plan_(n),
      rate_(rate),
      firstBin_(static_cast<std::size_t>(std::ceil(cutHz * static_cast<double>(n) / rate))),
      window_(n),
      frame_(n),
      re_(n / 2 + 1),
      im_(n / 2 + 1),
      before_(n / 2) {
  for (std::size_t j = 0; j < n; ++j) {
    window_[j] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n - 1));
  }
}

// Samples outside x count as zero, so a frame may start before the signal or run past its end; out
// must hold at least bins() values.
void SpectrumAnalyzer::spectrum(std::span<const float> x, std::ptrdiff_t start, std::span<double> out) {
  auto count = static_cast<std::ptrdiff_t>(x.size());
  for (std::size_t j = 0; j < size(); ++j) {
    std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(j);
    frame_[j] = at >= 0 && at < count ? x[static_cast<std::size_t>(at)] * window_[j] : 0.0;
  }
  plan_.transform(frame_.data(), re_.data(), im_.data());
  // The min keeps the zero fill inside out when firstBin_ is larger than bins().
  std::size_t low = std::min(firstBin_, bins());
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(low), 0.0);
  for (std::size_t k = low; k < bins(); ++k) out[k] = std::sqrt(re_[k] * re_[k] + im_[k] * im_[k]);
}

void SpectrumAnalyzer::signature(std::span<const float> x, double at, std::span<double> out) {
  // Onset seconds become a sample index, rounded half away from zero: 0.5 s at 11025 Hz is 5512.5,
  // which gives 5513.
  auto p = static_cast<std::ptrdiff_t>(std::llround(at * rate_));
  auto n = static_cast<std::ptrdiff_t>(size());
  spectrum(x, std::max<std::ptrdiff_t>(0, p), out);
  // The reference frame ends where the onset frame starts; when the onset is closer to the start
  // than n samples, it is clamped to sample 0 and overlaps the onset frame.
  spectrum(x, std::max<std::ptrdiff_t>(0, p - n), before_);
  // Removing 80% of the earlier frame, floored at zero, reduces energy that was already ringing
  // before the onset.
  for (std::size_t k = 0; k < bins(); ++k) out[k] = std::max(0.0, out[k] - 0.8 * before_[k]);
}

std::vector<double> spectrum(std::span<const float> x, std::ptrdiff_t start, std::size_t n, double rate) {
  std::vector<double> out(n / 2);
  SpectrumAnalyzer(n, rate).spectrum(x, start, out);
  return out;
}

std::vector<double> signature(std::span<const float> x, double at, double rate, std::size_t n) {
  std::vector<double> out(n / 2);
  SpectrumAnalyzer(n, rate).signature(x, at, out);
  return out;
}

double norm(std::span<const double> a) {
  double sum = 0;
  for (double v : a) sum += v * v;
  // An all-zero vector gets a tiny norm, so cosine yields 0 instead of dividing by zero.
  return sum == 0 ? 1e-12 : std::sqrt(sum);
}

double cosine(std::span<const double> a, std::span<const double> b) {
  double dot = 0;
  // Only the shared prefix enters the dot product, while each norm covers its whole vector.
  for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) dot += a[k] * b[k];
  return dot / (norm(a) * norm(b));
}

// Bin k maps to k * rate / (2 * len), treating s as the len lower bins of a 2 * len transform: bin
// 20 of 1024 at 11025 Hz is about 107.7 Hz.
double mainTone(std::span<const double> s, double rate) {
  std::size_t len = s.size();
  double largest = len ? *std::max_element(s.begin(), s.end()) : 0;
  std::size_t tone = 8;  // when there is no peak at all
  // The bound k + 2 <= len keeps s[k + 1] in range; a flat-topped peak is taken at its first bin.
  for (std::size_t k = 2; k + 2 <= len; ++k) {
    if (!(s[k] > s[k - 1] && s[k] >= s[k + 1])) continue;
    if (s[k] > 0.27 * largest) {
      tone = k;  // the lowest prominent peak wins
      break;
    }
    tone = k;  // otherwise the highest peak
  }
  return static_cast<double>(tone) * rate / (2.0 * static_cast<double>(len));
}

double medianInPlace(std::span<double> values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  // nth_element reorders values; an even count yields the upper middle without averaging, so {4,
  // 1, 3, 2} gives 3.
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double median(std::span<const double> values) {
  // The copy leaves the caller's values in their order.
  std::vector<double> copy(values.begin(), values.end());
  return medianInPlace(copy);
}

}  // namespace velarin
