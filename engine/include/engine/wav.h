#pragma once
// 16-bit PCM WAV files (RIFF, little-endian), one or two channels.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/error.h"

namespace velarin {

// Samples become round(clamp(x, -1, 1) * 32767) (halves upward), interleaved frame by frame; NaN is
// written as 0. Errors: badChannels (not 1 or 2, or lengths differ), badRate, tooLong
// (more than a RIFF size field can describe).
Outcome<std::vector<std::uint8_t>> wavFile(std::span<const std::span<const float>> channels, double rate);

}  // namespace velarin
