#pragma once
// 16-bit PCM WAV files (RIFF, little-endian), one or two channels.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/error.h"

namespace velarin {

// Samples become round(clamp(x, -1, 1) * 32767) (halves upward), interleaved frame by frame; NaN is
// written as 0. Errors: badChannels (not 1 or 2, or lengths differ), badRate, tooLong
// (more than a RIFF size field can describe).
Outcome<std::vector<std::uint8_t>> wavFile(std::span<const std::span<const float>> channels, double rate);

struct WavSound {
  double rate = 0;
  std::vector<std::vector<float>> channels;  // sample values / 32767, as wavFile scales them
};

// Reads what wavFile writes, and any 16-bit PCM WAV with other chunks between or after
// (a data size beyond the bytes, as streams write it, reads up to the end). Nothing when
// the bytes are not a 16-bit PCM RIFF WAVE with one or two channels.
std::optional<WavSound> readWav(std::span<const std::uint8_t> bytes);

}  // namespace velarin
