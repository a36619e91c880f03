/*
 * Encodes an RgbImage as a minimal PNG file. Each row gets a leading filter byte of zero, and all
 * rows are deflated by zlib in one piece. The file is then the 8-byte signature followed by an
 * IHDR chunk, a single IDAT chunk and an IEND chunk. putChunk frames each chunk with a big-endian
 * length and a CRC-32, and the whole file is built in memory before a single write.
 */
#include "png_image.h"

#include <zlib.h>

#include <fstream>
#include <string>

namespace velarin::sounds {
namespace {

// Appends v most significant byte first; PNG stores lengths, sizes and CRCs in this order.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk: length, type, data, CRC over type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  // typeAt marks where the CRC starts, since the CRC covers the four type bytes and the data but
  // not the length.
  std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  putU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool writePng(const std::filesystem::path& path, const RgbImage& image) {
  std::vector<std::uint8_t> raw;
  // pixels must hold at least width × height × 3 bytes. Each stored row is 1 + 3 × width bytes;
  // for example, width 4 gives 13 bytes.
  raw.reserve((image.width * 3 + 1) * image.height);
  for (std::size_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.width * 3);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(image.width * 3));
  }
  // compressBound is an upper bound, so compress2 cannot run out of room; it then sets packedSize
  // to the real size, and the vector is cut down to that.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  putU32(header, static_cast<std::uint32_t>(image.width));
  putU32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // A failed open or a short write leaves the stream failed, so the result is false.
  return static_cast<bool>(out);
}

}  // namespace velarin::sounds
