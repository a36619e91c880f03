// Writes a Windows icon file that holds the given PNG images as they are (the ICO format
// accepts PNG entries since Windows Vista): make_ico <out.ico> <image.png>...
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  std::string path;
  std::vector<unsigned char> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kLargestSize = 256;

std::uint32_t bigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The width and height stand in the IHDR chunk, which a PNG must begin with.
bool readImage(Image& image) {
  std::ifstream in(image.path, std::ios::binary);
  image.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (image.bytes.size() < 24 || !std::equal(kPngSignature.begin(), kPngSignature.end(), image.bytes.begin())) {
    return false;
  }
  image.width = bigEndian32(&image.bytes[16]);
  image.height = bigEndian32(&image.bytes[20]);
  return image.width > 0 && image.width <= kLargestSize && image.height > 0 && image.height <= kLargestSize;
}

void put16(std::ostream& out, unsigned value) {
  out.put(static_cast<char>(value & 0xff)).put(static_cast<char>(value >> 8 & 0xff));
}

void put32(std::ostream& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// A size byte of 0 means 256.
char sizeByte(std::uint32_t size) { return static_cast<char>(size == kLargestSize ? 0 : size); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_ico <out.ico> <image.png>...\n";
    return 2;
  }
  std::vector<Image> images;
  for (int i = 2; i < argc; ++i) {
    Image image{argv[i], {}, 0, 0};
    if (!readImage(image)) {
      std::cerr << "make_ico: not a PNG of at most 256 pixels: " << image.path << "\n";
      return 1;
    }
    images.push_back(std::move(image));
  }
  std::ofstream out(argv[1], std::ios::binary);
  put16(out, 0);
  put16(out, 1);  // icon, not cursor
  put16(out, static_cast<unsigned>(images.size()));
  auto offset = static_cast<std::uint32_t>(kHeaderSize + kEntrySize * images.size());
  for (const auto& image : images) {
    out.put(sizeByte(image.width)).put(sizeByte(image.height));
    out.put(0).put(0);  // no palette, reserved
    put16(out, 1);      // colour planes
    put16(out, 32);     // bits per pixel
    put32(out, static_cast<std::uint32_t>(image.bytes.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(image.bytes.size());
  }
  for (const auto& image : images)
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "make_ico: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
