/*
 * Parses a ZIP archive held in memory and reads its entries. open finds the
 * end-of-central-directory record and walks the central directory through Reader. It keeps each
 * entry's name, method, CRC, sizes and local header offset, sorted by name so find can
 * binary-search. read goes back to the local header for the data offset, then copies stored data
 * or inflates deflated data with zlib, and checks the result against the directory's size and CRC.
 * The archive holds a span, not a copy, so the bytes must outlive it.
 */
#include "bundle/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace velarin {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralSignature = 0x06054b50;
// Fixed lengths of the local header, the central header and the end record; names, extra fields
// and comments follow them.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfCentralSize = 22;
// The end record's comment length is a 16-bit field, so the record starts at most this many bytes
// before its latest possible position.
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;

// Bounds-checked little-endian reads; every offset comes from untrusted archive bytes.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t length) const {
    // Written as two comparisons so that offset + length can never wrap around size_t.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  // u16 and u32 check nothing themselves; callers call has first or stay inside a range they
  // already know.
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
  std::string_view text(std::size_t at, std::size_t length) const {
    return {reinterpret_cast<const char*>(bytes_.data() + at), length};
  }
  std::span<const std::uint8_t> slice(std::size_t at, std::size_t length) const { return bytes_.subspan(at, length); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::optional<std::size_t> findEndOfCentral(const Reader& r) {
  if (r.size() < kEndOfCentralSize) return std::nullopt;
  const std::size_t last = r.size() - kEndOfCentralSize;
  const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  // Scans backward from the latest possible start down to first, inclusive. A signature counts
  // only if its comment length makes the record end exactly at the last byte, so the nearest
  // record whose comment reaches the end is taken.
  for (std::size_t at = last + 1; at-- > first;) {
    if (r.u32(at) == kEndOfCentralSignature && at + kEndOfCentralSize + r.u16(at + 20) == r.size()) return at;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> inflateRaw(std::span<const std::uint8_t> in, std::uint32_t size) {
  std::vector<std::uint8_t> out(size);
  z_stream z{};
  // Negative window bits select raw deflate, with no zlib header or trailer, which is how ZIP
  // stores the data.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  std::uint8_t emptySink;  // zlib refuses a null output pointer even for an empty entry
  z.next_out = size ? out.data() : &emptySink;
  z.avail_out = static_cast<uInt>(out.size());
  // One call with Z_FINISH into a buffer of exactly the directory size. Output larger than the
  // buffer cannot fit and fails, and output smaller than it fails the total_out check.
  const int rc = inflate(&z, Z_FINISH);
  const bool complete = rc == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace

bool isCleanRelativePath(std::string_view name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    // With npos as the length, substr takes the rest of the name. "a//b", "/a" and "a/" each yield
    // an empty element and are rejected.
    const std::string_view element = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (element.empty() || element == "." || element == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes) {
  const Reader r(bytes);
  const auto end = findEndOfCentral(r);
  if (!end) return std::nullopt;
  // Offsets 10, 12 and 16 of the end record hold the total entry count, the directory size and the
  // directory offset; the count is only 16 bits.
  const std::size_t count = r.u16(*end + 10);
  const std::size_t directorySize = r.u32(*end + 12);
  const std::size_t directoryOffset = r.u32(*end + 16);
  // The directory must lie inside the bytes and end before the end record.
  if (!r.has(directoryOffset, directorySize) || directoryOffset + directorySize > *end) return std::nullopt;

  std::vector<Entry> entries;
  entries.reserve(count);
  std::size_t at = directoryOffset;
  for (std::size_t i = 0; i < count; ++i) {
    if (!r.has(at, kCentralHeaderSize) || r.u32(at) != kCentralHeaderSignature) return std::nullopt;
    const std::size_t nameLength = r.u16(at + 28);
    // The name, extra field and comment lengths at offsets 28, 30 and 32 give the variable part,
    // and the next header follows it.
    const std::size_t variableLength = nameLength + r.u16(at + 30) + r.u16(at + 32);
    if (!r.has(at + kCentralHeaderSize, variableLength)) return std::nullopt;
    // Offsets 10, 16, 20, 24 and 42 give method, CRC, compressed size, size and local header
    // offset, in the order of Entry's fields.
    entries.push_back(Entry{std::string(r.text(at + kCentralHeaderSize, nameLength)), r.u16(at + 10), r.u32(at + 16),
                            r.u32(at + 20), r.u32(at + 24), r.u32(at + 42)});
    at += kCentralHeaderSize + variableLength;
  }
  // find's lower_bound searches depend on this ordering by name.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return ZipArchive(bytes, std::move(entries));
}

ZipArchive::Lookup ZipArchive::find(std::string_view name) const {
  if (!isCleanRelativePath(name)) return NotFound{};
  const auto byName = [](const Entry& e, std::string_view n) { return std::string_view(e.name) < n; };
  const auto exact = std::lower_bound(entries_.begin(), entries_.end(), name, byName);
  // Returns a pointer into entries_, which stays valid as long as the archive does.
  if (exact != entries_.end() && exact->name == name) return &*exact;

  // Example: with "img/a.png" stored, "img" has no exact match, and the first entry at or after
  // "img/" starts with that prefix, so the result is Folder.
  const std::string folder = std::string(name) + '/';
  const auto child = std::lower_bound(entries_.begin(), entries_.end(), folder, byName);
  if (child != entries_.end() && child->name.starts_with(folder)) return Folder{};
  return NotFound{};
}

std::optional<std::vector<std::uint8_t>> ZipArchive::read(const Entry& entry) const {
  const Reader r(bytes_);
  const std::size_t header = entry.localHeaderOffset;
  if (!r.has(header, kLocalHeaderSize) || r.u32(header) != kLocalHeaderSignature) return std::nullopt;
  // The data offset uses the local header's own name and extra lengths at offsets 26 and 28, which
  // ZIP allows to differ from the directory's.
  const std::size_t dataOffset = header + kLocalHeaderSize + r.u16(header + 26) + r.u16(header + 28);
  if (!r.has(dataOffset, entry.compressedSize)) return std::nullopt;
  const auto data = r.slice(dataOffset, entry.compressedSize);

  std::optional<std::vector<std::uint8_t>> content;
  if (entry.method == kMethodDeflate) {
    content = inflateRaw(data, entry.size);
  } else if (entry.method == kMethodStored && entry.compressedSize == entry.size) {
    content.emplace(data.begin(), data.end());
  }
  if (!content) return std::nullopt;
  // zlib's crc32 seeded with 0 gives the standard CRC-32, which is compared with the directory's
  // value.
  if (crc32(0L, content->data(), static_cast<uInt>(content->size())) != entry.crc) return std::nullopt;
  return content;
}

}  // namespace velarin
