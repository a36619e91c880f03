#pragma once
// A picture of a sound: time to the right, frequency upward on a logarithmic scale,
// level as colour from black (-90 dB) through red and yellow to white (0 dB).
#include <span>

#include "png_image.h"

namespace velarin::sounds {

struct SpectrogramLayout {
  double pixelsPerSecond = 40;
  std::size_t height = 400;
  double lowHz = 40, highHz = 16000;
};

RgbImage spectrogram(std::span<const float> pcm, double rate, const SpectrogramLayout& layout = {});

}  // namespace velarin::sounds
