/*
 * Table tests for typeByExtension and sniffContentType; bytes lets the sniffer read a string's
 * characters as unsigned bytes.
 */
#include "bundle/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace velarin {
namespace {

// The span borrows s, so it must not outlive the string.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Extensions match without regard to case (A.JPG). Unknown extensions, names without one, and a
// dot that sits only in a folder name all give nullopt.
TEST(ContentType, ByExtension) {
  const struct {
    std::string_view name;
    std::optional<std::string_view> expected;
  } cases[] = {
      {"app.js", "text/javascript; charset=utf-8"},
      {"index.html", "text/html; charset=utf-8"},
      {"data/pitches.json", "application/json"},
      {"photos/A.JPG", "image/jpeg"},
      {"audio/factory/3.mp3", "audio/mpeg"},
      {"workers/engine.wasm", "application/wasm"},
      {"app.ico", std::nullopt},
      {"vendor/NotoMusic-Regular.ttf", std::nullopt},
      {"_headers", std::nullopt},
      {"dir.v2/file", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(typeByExtension(c.name), c.expected) << c.name;
}

// The s suffix keeps embedded NUL bytes in the content. Leading whitespace is skipped before a
// markup tag, and the tag name must end at a delimiter, so <htmlx> stays plain text. Empty content
// counts as text, a control byte makes the content binary, and a bare frame header without an ID3
// tag is not taken for audio.
TEST(ContentType, Sniffing) {
  using namespace std::string_literals;
  const struct {
    std::string content;
    std::string_view expected;
  } cases[] = {
      {"ID3\x04\x00\x00\x00\x00\x00\x00"s, "audio/mpeg"},
      {"\x00\x01\x00\x00\x00\x0e\x00\x80"s, "font/ttf"},
      {"\x00\x00\x01\x00\x07\x00"s, "image/x-icon"},
      {"\x1f\x8b\x08\x00\x00\x00"s, "application/x-gzip"},
      {"plain words\n"s, "text/plain; charset=utf-8"},
      {""s, "text/plain; charset=utf-8"},
      {"\x01\x02\x03"s, "application/octet-stream"},
      {"\xff\xfb\x90\x64\x00"s, "application/octet-stream"},
      {"  \n<!doctype html><p>"s, "text/html; charset=utf-8"},
      {"<html>"s, "text/html; charset=utf-8"},
      {"<htmlx>"s, "text/plain; charset=utf-8"},
      {"<?xml version=\"1.0\"?>"s, "text/xml; charset=utf-8"},
      {"%PDF-1.7"s, "application/pdf"},
      {"\x89PNG\r\n\x1a\n...."s, "image/png"},
      {"\xff\xd8\xff\xe0"s, "image/jpeg"},
      {"RIFF\x24\x00\x00\x00WAVEfmt "s, "audio/wave"},
      {"OggS\x00\x02"s, "application/ogg"},
      {"wOF2...."s, "font/woff2"},
      {"PK\x03\x04"s, "application/zip"},
      {"\x00\x00\x00\x18"
       "ftypmp42\x00\x00\x00\x00mp42isom"s,
       "video/mp4"},
      {"\x00"
       "asm\x01\x00\x00\x00"s,
       "application/wasm"},
  };
  for (const auto& c : cases) EXPECT_EQ(sniffContentType(bytes(c.content)), c.expected) << c.content;
}

// Byte 513 is a control byte, yet the result stays text because only the first 512 bytes are
// inspected.
TEST(ContentType, SniffingLooksAtThe512FirstBytesOnly) {
  const std::string text = std::string(512, 'a') + '\x01';
  EXPECT_EQ(sniffContentType(bytes(text)), "text/plain; charset=utf-8");
}

}  // namespace
}  // namespace velarin
