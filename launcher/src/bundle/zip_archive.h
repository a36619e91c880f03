// A read-only ZIP archive over bytes held in memory. The central directory is parsed once;
// after that the archive is immutable and may be read from many threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velarin {

class ZipArchive {
 public:
  struct Entry {
    std::string name;
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t size;
    std::uint32_t localHeaderOffset;
  };
  struct Folder {};
  struct NotFound {};
  using Lookup = std::variant<const Entry*, Folder, NotFound>;

  // Fails (nullopt) when the bytes are not a ZIP archive whose directory lies within them.
  static std::optional<ZipArchive> open(std::span<const std::uint8_t> bytes);

  // Exact, case-sensitive lookup. A name that is a common prefix of entry names (without the
  // trailing "/") is a folder. Names that are not clean relative paths are never found.
  Lookup find(std::string_view name) const;

  // Inflates an entry whole. Fails when the entry is damaged: bad local header, data out of
  // bounds, unknown method, corrupt stream, or size or CRC-32 that disagree with the directory.
  std::optional<std::vector<std::uint8_t>> read(const Entry& entry) const;

  std::span<const Entry> entries() const { return entries_; }

 private:
  ZipArchive(std::span<const std::uint8_t> bytes, std::vector<Entry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}

  std::span<const std::uint8_t> bytes_;
  std::vector<Entry> entries_;  // sorted by name
};

// A relative "/"-separated path with no empty, "." or ".." element and no leading or
// trailing "/".
bool isCleanRelativePath(std::string_view name);

}  // namespace velarin
