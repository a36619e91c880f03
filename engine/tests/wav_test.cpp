/*
 * Tests the 16-bit PCM WAV writer and reader by checking the written bytes at fixed header offsets
 * and by reading files back. Small helpers decode little-endian fields, and monoWav builds a
 * one-channel file at 44100 Hz. Byte edits to a good file produce the extra chunks and broken
 * headers that the reader must skip or refuse.
 */
#include "engine/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace velarin {
namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened before the shift, because a byte of 0x80 or more shifted by 24 as an
  // int would overflow.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WavFile, WritesTheHeaderAndInterleavedSamples) {
  std::vector<float> left{0, 1, -1, 2}, right{0.5f, -0.5f, std::nanf(""), -3};
  std::vector<std::span<const float>> stereo{left, right};
  auto wav = wavFile(stereo, 48000);
  ASSERT_TRUE(wav.ok());
  const auto& b = wav.value;
  // The 44 header bytes are followed by 4 frames of 2 channels at 2 bytes each.
  ASSERT_EQ(b.size(), 44u + 4 * 4);
  EXPECT_EQ(tag(b, 0), "RIFF");
  EXPECT_EQ(u32(b, 4), b.size() - 8);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(u32(b, 16), 16u);
  EXPECT_EQ(u16(b, 20), 1);
  EXPECT_EQ(u16(b, 22), 2);
  EXPECT_EQ(u32(b, 24), 48000u);
  EXPECT_EQ(u32(b, 28), 48000u * 4);
  EXPECT_EQ(u16(b, 32), 4);
  EXPECT_EQ(u16(b, 34), 16);
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(u32(b, 40), 16u);
  std::vector<std::int16_t> samples(8);
  std::memcpy(samples.data(), b.data() + 44, 16);
  // Samples interleave left and right and scale by 32767. Halves round up, so 0.5 gives 16384 and
  // -0.5 gives -16383. Values beyond 1 clip to 32767 or -32767, and NaN is written as 0.
  EXPECT_EQ(samples, (std::vector<std::int16_t>{0, 16384, 32767, -16383, -32767, 0, 32767, -32767}));
}

TEST(WavFile, RefusesWhatItCannotWrite) {
  std::vector<float> a(4), b(3);
  std::vector<std::span<const float>> none, three{a, a, a}, unequal{a, b}, mono{a};
  EXPECT_EQ(wavFile(none, 44100).error, Error::kBadChannels);
  EXPECT_EQ(wavFile(three, 44100).error, Error::kBadChannels);
  EXPECT_EQ(wavFile(unequal, 44100).error, Error::kBadChannels);
  EXPECT_EQ(wavFile(mono, 0).error, Error::kBadRate);
  // The rate must be a positive whole number, and 4 mono samples take 44 + 8 bytes.
  EXPECT_EQ(wavFile(mono, 44100.5).error, Error::kBadRate);
  EXPECT_EQ(wavFile(mono, 44100).value.size(), 44u + 8);
}

TEST(ReadWav, ReadsBackWhatWavFileWrites) {
  std::vector<float> left{0, 0.5f, -1, 1}, right{0.25f, -0.25f, 0, 0.75f};
  std::vector<std::span<const float>> stereo{left, right};
  auto sound = readWav(wavFile(stereo, 22050).value);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->rate, 22050);
  ASSERT_EQ(sound->channels.size(), 2u);
  for (std::size_t i = 0; i < left.size(); ++i) {
    // A tolerance of 1e-4 allows about three 16-bit steps of 1/32767.
    EXPECT_NEAR(sound->channels[0][i], left[i], 1e-4);
    EXPECT_NEAR(sound->channels[1][i], right[i], 1e-4);
  }
}

std::vector<std::uint8_t> monoWav(std::vector<float> samples) {
  std::vector<std::span<const float>> mono{samples};
  return wavFile(mono, 44100).value;
}

// An odd-sized chunk before the samples, as other writers add them, and a streamed data size.
TEST(ReadWav, SkipsOtherChunksAndReadsAStreamedDataSizeToTheEnd) {
  auto bytes = monoWav({0.5f, -0.5f});
  std::vector<std::uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // The inserted chunk goes before the data chunk at byte 36. It holds an 8-byte header, 3 bytes
  // and one pad byte that keeps the next chunk at an even offset.
  bytes.insert(bytes.begin() + 36, list.begin(), list.end());
  // Byte 52 now starts the data chunk's size, which is set to 0xffffffff, so the reader must take
  // samples up to the end of the bytes.
  for (int i = 0; i < 4; ++i) bytes[36 + list.size() + 4 + i] = 0xff;
  auto sound = readWav(bytes);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels[0].size(), 2u);
  EXPECT_NEAR(sound->channels[0][1], -0.5, 1e-4);
}

TEST(ReadWav, RefusesWhatIsNotSixteenBitPcm) {
  auto good = monoWav({0.5f});
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  // Byte 20 is the format tag, 22 the channel count, 34 the bits per sample, 36 the data tag, and
  // 19 the top byte of the format chunk's size.
  std::vector<std::vector<std::uint8_t>> bad{
      {},
      std::vector<std::uint8_t>(good.begin(), good.begin() + 30),  // cut inside the format
      with(0, 'X'),                                                // not RIFF
      with(20, 3),                                                 // floating point
      with(34, 24),                                                // 24-bit
      with(22, 3),                                                 // three channels
      with(36, 'x'),                                               // no data chunk
      with(19, 0x7f),                                              // a format size beyond the bytes
  };
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(readWav(bad[i])) << "case " << i;
}

}  // namespace
}  // namespace velarin
