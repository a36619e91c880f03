#pragma once
// 8-bit RGB images written as PNG files (zlib for the compression and the checksums).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace velarin::sounds {

struct RgbImage {
  std::size_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, three bytes a pixel, top row first
};

// False when the file cannot be written.
bool writePng(const std::filesystem::path& path, const RgbImage& image);

}  // namespace velarin::sounds
