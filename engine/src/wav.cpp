/*
 * Writes 16-bit PCM WAV files from one or two float channels and reads such files back into float
 * channels. wavFile validates its input, writes the 44-byte header through LittleEndianWriter,
 * then interleaves the samples frame by frame. readWav walks the RIFF chunk list after the 12-byte
 * preamble. It needs a fmt chunk before the data chunk and returns as soon as the data is decoded.
 */
#include "engine/wav.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velarin {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  // Only the four tag characters are written, not the terminating null.
  void text(const char (&tag)[5]) { out_.insert(out_.end(), tag, tag + 4); }
  void u16(std::uint32_t v) { bytes(v, 2); }
  void u32(std::uint32_t v) { bytes(v, 4); }

 private:
  void bytes(std::uint32_t v, int count) {
    // Lowest byte first; u16 keeps only the two low bytes of v.
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// Halves round upward, as JavaScript's Math.round does, so files match the page's conversion.
std::int16_t pcm16(float x) {
  // NaN becomes silence.
  if (std::isnan(x)) return 0;
  // 0.5 gives floor(16383.5 + 0.5) = 16384; -1 gives -32767, so -32768 is never written.
  return static_cast<std::int16_t>(std::floor(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767 + 0.5));
}

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  // The top byte is widened before shifting by 24, so values of 128 and above stay unsigned.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool hasTag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
  // The size check runs first, so a tag near the end of a short buffer fails instead of reading
  // past it.
  return b.size() >= at + 4 && std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

Outcome<std::vector<std::uint8_t>> wavFile(std::span<const std::span<const float>> channels, double rate) {
  if (channels.size() != 1 && channels.size() != 2) return {.error = Error::kBadChannels};
  // Frames are interleaved by index over channels[0], so stereo channels must be the same length.
  if (channels.size() == 2 && channels[0].size() != channels[1].size()) return {.error = Error::kBadChannels};
  // The negated range test also rejects NaN; the rate must be a whole number from 1 to 1e6.
  if (!(rate >= 1 && rate <= 1e6) || rate != std::floor(rate)) return {.error = Error::kBadRate};
  auto count = static_cast<std::uint32_t>(channels.size());
  std::uint64_t dataBytes = std::uint64_t{channels[0].size()} * 2 * count;
  // The RIFF size field holds the file length minus 8 and must fit in 32 bits, which allows about
  // 1.07 billion stereo frames.
  if (dataBytes + kHeaderBytes - 8 > std::numeric_limits<std::uint32_t>::max()) return {.error = Error::kTooLong};

  auto sampleRate = static_cast<std::uint32_t>(rate);
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + dataBytes);
  LittleEndianWriter write(out);
  write.text("RIFF");
  write.u32(static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes));
  write.text("WAVE");
  write.text("fmt ");
  write.u32(16);
  write.u16(1);  // PCM
  write.u16(count);
  write.u32(sampleRate);
  // Byte rate is rate times block align: 44100 Hz stereo gives 176400.
  write.u32(sampleRate * 2 * count);
  write.u16(2 * count);
  write.u16(16);
  write.text("data");
  write.u32(static_cast<std::uint32_t>(dataBytes));
  for (std::size_t frame = 0; frame < channels[0].size(); ++frame) {
    // Each frame writes channel 0, then channel 1.
    for (auto channel : channels) write.u16(static_cast<std::uint16_t>(pcm16(channel[frame])));
  }
  return {.value = std::move(out)};
}

std::optional<WavSound> readWav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !hasTag(bytes, 0, "RIFF") || !hasTag(bytes, 8, "WAVE")) return std::nullopt;
  WavSound sound;
  std::size_t channelCount = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::size_t size = readU32(bytes, at + 4);
    std::size_t body = at + 8;
    if (hasTag(bytes, at, "fmt ")) {
      // format sits at body, channel count at body + 2, rate at body + 4 and bits per sample at
      // body + 14.
      if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
      channelCount = readU16(bytes, body + 2);
      sound.rate = readU32(bytes, body + 4);
      bool pcm16 = readU16(bytes, body) == 1 && readU16(bytes, body + 14) == 16;
      if (!pcm16 || channelCount < 1 || channelCount > 2 || sound.rate < 1) return std::nullopt;
    } else if (hasTag(bytes, at, "data")) {
      if (channelCount == 0) return std::nullopt;
      // A data size past the buffer is cut to the bytes present, and a partial frame is dropped:
      // 10 stereo bytes give 2 frames.
      std::size_t frames = std::min(size, bytes.size() - body) / (2 * channelCount);
      sound.channels.assign(channelCount, std::vector<float>(frames));
      for (std::size_t frame = 0; frame < frames; ++frame) {
        for (std::size_t c = 0; c < channelCount; ++c) {
          auto sample = static_cast<std::int16_t>(readU16(bytes, body + 2 * (frame * channelCount + c)));
          // Dividing by 32767 puts -32768 slightly below -1.
          sound.channels[c][frame] = static_cast<float>(sample) / 32767.0f;
        }
      }
      return sound;
    }
    // A chunk that runs past the end stops reading with no result.
    if (size > bytes.size() - body) return std::nullopt;
    // A 5-byte chunk is followed by the next chunk at body + 6.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

}  // namespace velarin
