#include "bundle/zip_archive.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velarin {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> sampleZip() {
  const std::vector<ZipInput> inputs{
      {"index.html", bytesOf("<!DOCTYPE html><title>x</title>")},
      {"workers/worklet.js", bytesOf(std::string(5000, 'a'))},
      {"audio/archive/1_7.mp3", bytesOf("ID3 not really")},
      {"empty.txt", {}},
  };
  return writeZip(inputs);
}

const ZipArchive::Entry& entryOf(const ZipArchive& archive, std::string_view name) {
  return *std::get<const ZipArchive::Entry*>(archive.find(name));
}

TEST(ZipArchive, ReadsEveryEntryBack) {
  const auto bytes = sampleZip();
  const auto archive = ZipArchive::open(bytes);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->entries().size(), 4u);
  EXPECT_EQ(archive->read(entryOf(*archive, "workers/worklet.js")), bytesOf(std::string(5000, 'a')));
  EXPECT_EQ(archive->read(entryOf(*archive, "empty.txt")), std::vector<std::uint8_t>{});
}

TEST(ZipArchive, LooksUpNamesExactly) {
  const auto bytes = sampleZip();
  const auto archive = ZipArchive::open(bytes);
  ASSERT_TRUE(archive);
  enum Kind { Entry, Folder, NotFound };
  const struct {
    std::string_view name;
    Kind expected;
  } cases[] = {
      {"index.html", Entry},
      {"Index.html", NotFound},
      {"workers", Folder},
      {"audio/archive", Folder},
      {"audio", Folder},
      {"workers/", NotFound},
      {"work", NotFound},
      {"/index.html", NotFound},
      {"workers//worklet.js", NotFound},
      {"workers/./worklet.js", NotFound},
      {"x/../index.html", NotFound},
      {"", NotFound},
      {"index.html/", NotFound},
      {std::string_view("index.html\0", 11), NotFound},
  };
  for (const auto& c : cases) {
    const auto found = archive->find(c.name);
    const Kind kind = std::holds_alternative<const ZipArchive::Entry*>(found) ? Entry
                      : std::holds_alternative<ZipArchive::Folder>(found)     ? Folder
                                                                              : NotFound;
    EXPECT_EQ(kind, c.expected) << c.name;
  }
}

TEST(ZipArchive, DamagedEntryFailsItsCheck) {
  auto bytes = sampleZip();
  const auto archive = ZipArchive::open(bytes);
  ASSERT_TRUE(archive);
  const auto& entry = entryOf(*archive, "workers/worklet.js");
  // Flip one bit in the middle of the compressed data: inflate or the CRC must catch it.
  bytes[entry.localHeaderOffset + 30 + entry.name.size() + entry.compressedSize / 2] ^= 0x10;
  EXPECT_FALSE(archive->read(entry));
  EXPECT_TRUE(archive->read(entryOf(*archive, "index.html")));
}

TEST(ZipArchive, RefusesTruncatedOrForeignBytes) {
  const auto bytes = sampleZip();
  for (const std::size_t keep : {std::size_t{0}, std::size_t{21}, bytes.size() / 2, bytes.size() - 1}) {
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_FALSE(ZipArchive::open(truncated)) << keep;
  }
  EXPECT_FALSE(ZipArchive::open(bytesOf("this is not an archive at all, not even close")));
}

TEST(ZipArchive, EntryPointingOutsideTheArchiveIsDamaged) {
  auto bytes = sampleZip();
  const auto archive = ZipArchive::open(bytes);
  ASSERT_TRUE(archive);
  auto entry = entryOf(*archive, "index.html");
  entry.compressedSize = 0x7FFFFFFF;
  EXPECT_FALSE(archive->read(entry));
  entry = entryOf(*archive, "index.html");
  entry.localHeaderOffset = static_cast<std::uint32_t>(bytes.size() - 4);
  EXPECT_FALSE(archive->read(entry));
}

}  // namespace
}  // namespace velarin
