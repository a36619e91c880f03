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

  void text(const char (&tag)[5]) { out_.insert(out_.end(), tag, tag + 4); }
  void u16(std::uint32_t v) { bytes(v, 2); }
  void u32(std::uint32_t v) { bytes(v, 4); }

 private:
  void bytes(std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// Halves round upward, as JavaScript's Math.round does, so files match the page's conversion.
std::int16_t pcm16(float x) {
  if (std::isnan(x)) return 0;
  return static_cast<std::int16_t>(std::floor(std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767 + 0.5));
}

}  // namespace

Outcome<std::vector<std::uint8_t>> wavFile(std::span<const std::span<const float>> channels, double rate) {
  if (channels.size() != 1 && channels.size() != 2) return {.error = Error::kBadChannels};
  if (channels.size() == 2 && channels[0].size() != channels[1].size()) return {.error = Error::kBadChannels};
  if (!(rate >= 1 && rate <= 1e6) || rate != std::floor(rate)) return {.error = Error::kBadRate};
  auto count = static_cast<std::uint32_t>(channels.size());
  std::uint64_t dataBytes = std::uint64_t{channels[0].size()} * 2 * count;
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
  write.u32(sampleRate * 2 * count);
  write.u16(2 * count);
  write.u16(16);
  write.text("data");
  write.u32(static_cast<std::uint32_t>(dataBytes));
  for (std::size_t frame = 0; frame < channels[0].size(); ++frame) {
    for (auto channel : channels) write.u16(static_cast<std::uint16_t>(pcm16(channel[frame])));
  }
  return {.value = std::move(out)};
}

}  // namespace velarin
