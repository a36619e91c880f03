/*
 * Turns mono PCM into a spectrogram image. Each column comes from a spectrum taken around that
 * column's moment. Each pixel row shows the strongest bin in one log-spaced frequency band,
 * coloured by its level in dB through heat.
 */
#include "sonogram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/tone_analysis.h"

namespace velarin::sounds {
namespace {

constexpr std::size_t fftSize = 8192;  // 5.4 Hz bins at 44.1 kHz: low partials stay apart
// heat receives 1 − dB / floorDb, so 0 dB maps to 1, −45 dB to 0.5, and −90 dB or lower to black.
constexpr double floorDb = -90;

// Each colour channel rises over its own third of the level range: red, then green, then blue. For
// example, level 0.5 gives (255, 128, 0).
std::array<std::uint8_t, 3> heat(double level) {  // level 0..1
  auto channel = [](double x) { return static_cast<std::uint8_t>(std::lround(255 * std::clamp(x, 0.0, 1.0))); };
  return {channel(3 * level), channel(3 * level - 1), channel(3 * level - 2)};
}

}  // namespace

RgbImage spectrogram(std::span<const float> pcm, double rate, const SpectrogramLayout& layout) {
  RgbImage image;
  // Width is the duration times pixelsPerSecond, with at least one column. A 10 s sound at 40 px/s
  // gives 400 columns.
  image.width = std::max<std::size_t>(
      1, static_cast<std::size_t>(static_cast<double>(pcm.size()) / rate * layout.pixelsPerSecond));
  image.height = layout.height;
  image.pixels.assign(image.width * image.height * 3, 0);

  SpectrumAnalyzer analyzer(fftSize, rate, 0);
  std::vector<double> bins(analyzer.bins());
  // Full scale: a sine of amplitude 1 under the Hann window peaks at n / 4.
  const double fullScale = fftSize / 4.0;
  for (std::size_t x = 0; x < image.width; ++x) {
    auto centre = static_cast<std::ptrdiff_t>(static_cast<double>(x) / layout.pixelsPerSecond * rate);
    // The window starts half an FFT before the column's moment, so the spectrum is centred on it.
    analyzer.spectrum(pcm, centre - static_cast<std::ptrdiff_t>(fftSize / 2), bins);
    for (std::size_t y = 0; y < image.height; ++y) {
      // Each pixel row covers a band of the log axis; take the strongest bin in it.
      double top = 1 - static_cast<double>(y) / static_cast<double>(image.height);
      double bottom = 1 - static_cast<double>(y + 1) / static_cast<double>(image.height);
      auto hz = [&](double share) { return layout.lowHz * std::pow(layout.highHz / layout.lowHz, share); };
      auto from = static_cast<std::size_t>(hz(bottom) * fftSize / rate);
      // Each row reads at least one bin, even at the low end where a band is narrower than a bin.
      // The scan below stops at bins.size().
      auto to = std::max(from + 1, static_cast<std::size_t>(hz(top) * fftSize / rate));
      double strongest = 0;
      for (std::size_t k = from; k < std::min(to, bins.size()); ++k) strongest = std::max(strongest, bins[k]);
      // The 1e-12 floor keeps log10 away from zero. Levels below −90 dB give heat a negative
      // input, which clamps to black.
      double db = 20 * std::log10(std::max(strongest / fullScale, 1e-12));
      auto colour = heat(1 - db / floorDb);
      std::copy(colour.begin(), colour.end(),
                image.pixels.begin() + static_cast<std::ptrdiff_t>((y * image.width + x) * 3));
    }
  }
  return image;
}

}  // namespace velarin::sounds
