#include "zip_writer.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

namespace velarin {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralSignature = 0x06054b50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
constexpr std::uint16_t kUtf8NamesFlag = 1u << 11;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kDosDate1980Jan1 = (0 << 9) | (1 << 5) | 1;

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void text(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }

 private:
  std::vector<std::uint8_t>& out_;
};

std::vector<std::uint8_t> deflateRaw(std::span<const std::uint8_t> data) {
  z_stream z{};
  // Negative window bits: raw deflate, as ZIP stores it (no zlib header or trailer).
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

bool isCleanRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view element(name.data() + start, end - start);
    if (element.empty() || element == "." || element == "..") return false;
    start = end + 1;
  }
  return name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

struct CentralRecord {
  std::string name;
  std::uint32_t crc;
  std::uint32_t compressedSize;
  std::uint32_t size;
  std::uint32_t localHeaderOffset;
};

std::uint32_t checkedU32(std::size_t v) {
  if (v > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("entry too large for ZIP");
  return static_cast<std::uint32_t>(v);
}

}  // namespace

std::vector<std::uint8_t> writeZip(std::span<const ZipInput> entries) {
  if (entries.size() > std::numeric_limits<std::uint16_t>::max()) throw std::length_error("too many entries");
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  std::vector<CentralRecord> central;

  for (const ZipInput& entry : entries) {
    if (!isCleanRelativeName(entry.name)) throw std::invalid_argument("bad entry name: " + entry.name);
    const auto compressed = deflateRaw(entry.data);
    const CentralRecord record{entry.name,
                               static_cast<std::uint32_t>(crc32(0L, entry.data.data(), checkedU32(entry.data.size()))),
                               checkedU32(compressed.size()), checkedU32(entry.data.size()), checkedU32(out.size())};
    w.u32(kLocalHeaderSignature);
    w.u16(kVersion);
    w.u16(kUtf8NamesFlag);
    w.u16(kMethodDeflate);
    w.u16(0);  // time 00:00
    w.u16(kDosDate1980Jan1);
    w.u32(record.crc);
    w.u32(record.compressedSize);
    w.u32(record.size);
    w.u16(static_cast<std::uint16_t>(record.name.size()));
    w.u16(0);  // extra field length
    w.text(record.name);
    w.bytes(compressed);
    central.push_back(record);
  }

  const std::uint32_t centralOffset = checkedU32(out.size());
  for (const CentralRecord& record : central) {
    w.u32(kCentralHeaderSignature);
    w.u16(kVersion);  // made by
    w.u16(kVersion);  // needed to extract
    w.u16(kUtf8NamesFlag);
    w.u16(kMethodDeflate);
    w.u16(0);
    w.u16(kDosDate1980Jan1);
    w.u32(record.crc);
    w.u32(record.compressedSize);
    w.u32(record.size);
    w.u16(static_cast<std::uint16_t>(record.name.size()));
    w.u16(0);  // extra
    w.u16(0);  // comment
    w.u16(0);  // disk
    w.u16(0);  // internal attributes
    w.u32(0);  // external attributes
    w.u32(record.localHeaderOffset);
    w.text(record.name);
  }
  const std::uint32_t centralSize = checkedU32(out.size() - centralOffset);

  w.u32(kEndOfCentralSignature);
  w.u16(0);
  w.u16(0);
  w.u16(static_cast<std::uint16_t>(central.size()));
  w.u16(static_cast<std::uint16_t>(central.size()));
  w.u32(centralSize);
  w.u32(centralOffset);
  w.u16(0);  // no archive comment
  return out;
}

}  // namespace velarin
