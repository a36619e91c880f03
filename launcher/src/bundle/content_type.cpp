/*
 * Chooses a Content-Type for a served file: typeByExtension maps a known extension, compared
 * without regard to case, to a type, and sniffContentType guesses from at most the first 512
 * bytes. Sniffing tries, in order, the HTML tag list, the masked byte signatures in table order,
 * and an MP4 ftyp box. It ends with a scan for control bytes, answering binary or UTF-8 plain
 * text. Every answer is a view of a constant string, so it stays valid for the program's lifetime.
 */
#include "bundle/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velarin {
namespace {

// Sniffing never looks past this many bytes, so a file's tail cannot change its type.
constexpr std::size_t kSniffLength = 512;

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
};

// ".mp3" and ".wasm" are registered because our files carry no ID3 header and streaming
// WebAssembly compilation insists on its type.
constexpr std::array kExtensionTable{
    ExtensionType{".css", "text/css; charset=utf-8"},
    ExtensionType{".html", "text/html; charset=utf-8"},
    ExtensionType{".jpg", "image/jpeg"},
    ExtensionType{".js", "text/javascript; charset=utf-8"},
    ExtensionType{".json", "application/json"},
    ExtensionType{".mp3", "audio/mpeg"},
    ExtensionType{".pdf", "application/pdf"},
    ExtensionType{".png", "image/png"},
    ExtensionType{".svg", "image/svg+xml"},
    ExtensionType{".wasm", "application/wasm"},
    ExtensionType{".webmanifest", "application/manifest+json"},
};

using Bytes = std::span<const std::uint8_t>;

// Tab, line feed, form feed, carriage return and space count as whitespace; vertical tab does not.
bool isWhitespace(std::uint8_t b) { return b == '\t' || b == '\n' || b == '\x0c' || b == '\r' || b == ' '; }

Bytes skipWhitespace(Bytes data) {
  while (!data.empty() && isWhitespace(data.front())) data = data.subspan(1);
  return data;
}

// A byte pattern under a mask; an empty mask means every bit counts.
struct MaskedSignature {
  std::string_view pattern;
  std::string_view mask;
  bool skipsLeadingWhitespace;
  std::string_view type;

  // Each data byte is ANDed with its mask byte before comparison. Positions masked with zero, such
  // as the four bytes after "RIFF", therefore match anything, because the pattern holds zero
  // there. Data shorter than the pattern never matches.
  bool matches(Bytes data) const {
    if (skipsLeadingWhitespace) data = skipWhitespace(data);
    if (data.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const auto m = mask.empty() ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(mask[i]);
      if ((data[i] & m) != static_cast<std::uint8_t>(pattern[i])) return false;
    }
    return true;
  }
};

using namespace std::string_view_literals;

// Order matters, since the first matching entry wins. Only the XML entry skips leading whitespace.
constexpr std::array kMaskedSignatures{
    MaskedSignature{"<?xml"sv, {}, true, "text/xml; charset=utf-8"},
    MaskedSignature{"%PDF-"sv, {}, false, "application/pdf"},
    MaskedSignature{"%!PS-Adobe-"sv, {}, false, "application/postscript"},
    MaskedSignature{"\xFE\xFF\x00\x00"sv, "\xFF\xFF\x00\x00"sv, false, "text/plain; charset=utf-16be"},
    MaskedSignature{"\xFF\xFE\x00\x00"sv, "\xFF\xFF\x00\x00"sv, false, "text/plain; charset=utf-16le"},
    MaskedSignature{"\xEF\xBB\xBF\x00"sv, "\xFF\xFF\xFF\x00"sv, false, "text/plain; charset=utf-8"},
    MaskedSignature{"\x00\x00\x01\x00"sv, {}, false, "image/x-icon"},
    MaskedSignature{"\x00\x00\x02\x00"sv, {}, false, "image/x-icon"},
    MaskedSignature{"BM"sv, {}, false, "image/bmp"},
    MaskedSignature{"GIF87a"sv, {}, false, "image/gif"},
    MaskedSignature{"GIF89a"sv, {}, false, "image/gif"},
    MaskedSignature{"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, false,
                    "image/webp"},
    MaskedSignature{"\x89PNG\x0D\x0A\x1A\x0A"sv, {}, false, "image/png"},
    MaskedSignature{"\xFF\xD8\xFF"sv, {}, false, "image/jpeg"},
    MaskedSignature{"\x1A\x45\xDF\xA3"sv, {}, false, "video/webm"},
    MaskedSignature{"FORM\x00\x00\x00\x00"
                    "AIFF"sv,
                    "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, "audio/aiff"},
    MaskedSignature{"ID3"sv, {}, false, "audio/mpeg"},
    MaskedSignature{"OggS\x00"sv, {}, false, "application/ogg"},
    MaskedSignature{"MThd\x00\x00\x00\x06"sv, {}, false, "audio/midi"},
    MaskedSignature{"RIFF\x00\x00\x00\x00"
                    "AVI "sv,
                    "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false, "video/avi"},
    MaskedSignature{"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, false,
                    "audio/wave"},
    MaskedSignature{"wOFF"sv, {}, false, "font/woff"},
    MaskedSignature{"wOF2"sv, {}, false, "font/woff2"},
    MaskedSignature{"OTTO"sv, {}, false, "font/otf"},
    MaskedSignature{"\x00\x01\x00\x00"sv, {}, false, "font/ttf"},
    MaskedSignature{"ttcf"sv, {}, false, "font/collection"},
    MaskedSignature{"\x1F\x8B\x08"sv, {}, false, "application/x-gzip"},
    MaskedSignature{"PK\x03\x04"sv, {}, false, "application/zip"},
    MaskedSignature{"Rar!\x1A\x07\x00"sv, {}, false, "application/x-rar-compressed"},
    MaskedSignature{"Rar!\x1A\x07\x01\x00"sv, {}, false, "application/x-rar-compressed"},
    MaskedSignature{"\x00"
                    "asm"sv,
                    {},
                    false,
                    "application/wasm"},
};

// "<TAG" followed by a space or ">", compared without regard to ASCII case.
constexpr std::array kHtmlTags{"<!DOCTYPE HTML"sv,
                               "<HTML"sv,
                               "<HEAD"sv,
                               "<SCRIPT"sv,
                               "<IFRAME"sv,
                               "<H1"sv,
                               "<DIV"sv,
                               "<FONT"sv,
                               "<TABLE"sv,
                               "<A"sv,
                               "<STYLE"sv,
                               "<TITLE"sv,
                               "<B"sv,
                               "<BODY"sv,
                               "<BR"sv,
                               "<P"sv,
                               "<!--"sv};

// Leading whitespace is skipped first. A tag then matches when the uppercased data equals it and
// the next byte is a space or ">". So "  <html>" matches "<HTML" while "<html/" does not, and data
// exactly as long as a tag fails because the terminator byte is required.
bool looksLikeHtml(Bytes data) {
  data = skipWhitespace(data);
  return std::any_of(kHtmlTags.begin(), kHtmlTags.end(), [&](std::string_view tag) {
    if (data.size() < tag.size() + 1) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      if (std::toupper(data[i]) != static_cast<unsigned char>(tag[i])) return false;
    }
    const auto terminator = data[tag.size()];
    return terminator == ' ' || terminator == '>';
  });
}

// Reads four bytes as a big-endian unsigned value; callers must ensure those four bytes exist.
std::uint32_t bigEndian32(Bytes data) {
  return static_cast<std::uint32_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
}

bool looksLikeMp4(Bytes data) {
  if (data.size() < 12) return false;
  // The first four bytes give the box size, which must fit within the sniffed bytes and be a
  // multiple of four.
  const std::size_t boxSize = bigEndian32(data);
  if (data.size() < boxSize || boxSize % 4 != 0) return false;
  if (std::string_view(reinterpret_cast<const char*>(data.data()) + 4, 4) != "ftyp") return false;
  // Brands sit in four-byte slots from offset 8. Only the first three bytes of each are compared
  // with "mp4", and the slot at 12 is skipped.
  for (std::size_t at = 8; at + 3 <= boxSize; at += 4) {
    if (at == 12) continue;  // minor version, not a brand
    if (std::string_view(reinterpret_cast<const char*>(data.data()) + at, 3) == "mp4") return true;
  }
  return false;
}

// Control bytes other than tab, line feed, form feed, carriage return and 0x1B mark the data as
// binary.
bool isBinaryDataByte(std::uint8_t b) {
  return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F);
}

std::string lowerAscii(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

// Takes the text after the last dot, provided no slash follows it, lowercases it and looks it up.
// "app/Main.JS" gives the JavaScript type, while "v1.2/readme" and names without a dot give
// nullopt.
std::optional<std::string_view> typeByExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return std::nullopt;
  const std::string extension = lowerAscii(name.substr(dot));
  for (const auto& [known, type] : kExtensionTable) {
    if (known == extension) return type;
  }
  return std::nullopt;
}

std::string_view sniffContentType(Bytes content) {
  // Empty content falls through every test to UTF-8 plain text.
  const Bytes data = content.first(std::min(content.size(), kSniffLength));
  // HTML is tested before the signatures, so a page beginning with a recognised tag never reaches
  // them.
  if (looksLikeHtml(data)) return "text/html; charset=utf-8";
  for (const MaskedSignature& signature : kMaskedSignatures) {
    if (signature.matches(data)) return signature.type;
  }
  if (looksLikeMp4(data)) return "video/mp4";
  // Only when nothing above matched does a single control byte within the sniffed prefix make the
  // answer binary.
  if (std::any_of(data.begin(), data.end(), isBinaryDataByte)) return "application/octet-stream";
  return "text/plain; charset=utf-8";
}

}  // namespace velarin
