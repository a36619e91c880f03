/*
 * Decides whether a UTF-8 name may be used for a saved file, and builds the alternative names
 * tried when it is taken. validDownloadName checks the encoding, the length in code points,
 * control and forbidden characters, a trailing dot or space, device names and the extension.
 * splitExtension and candidateName then produce the "base (n).ext" variants.
 */
#include "download_names.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace velarin {
namespace {

constexpr std::size_t kMaxCodePoints = 150;
// These are checked on the raw bytes, which works because each is ASCII and never part of a
// multi-byte UTF-8 sequence.
constexpr std::string_view kForbiddenCharacters{"<>:\"/\\|?*", 9};
constexpr std::array<std::string_view, 4> kAllowedExtensions{".mp3", ".wav", ".velarin", ".bellset"};
constexpr std::array<std::string_view, 4> kReservedNames{"con", "prn", "aux", "nul"};
constexpr std::array<std::string_view, 2> kNumberedReservedNames{"com", "lpt"};

std::string lowerAscii(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The code points of well-formed UTF-8; nullopt for anything else.
std::optional<std::vector<char32_t>> codePointsOf(std::string_view text) {
  std::vector<char32_t> codePoints;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = utf8SequenceAt(text, i);
    if (sequence.length == 0) return std::nullopt;
    codePoints.push_back(sequence.codePoint);
    i += sequence.length;
  }
  return codePoints;
}

bool isReservedDeviceName(std::string_view name) {
  // Only the part before the first dot counts, without regard to case: "CON.txt" and "com3.a.mp3"
  // are reserved, while "com0" and "console" are not.
  const std::string lower = lowerAscii(name.substr(0, name.find('.')));
  if (std::find(kReservedNames.begin(), kReservedNames.end(), lower) != kReservedNames.end()) return true;
  return lower.size() == 4 && lower[3] >= '1' && lower[3] <= '9' &&
         std::find(kNumberedReservedNames.begin(), kNumberedReservedNames.end(), lower.substr(0, 3)) !=
             kNumberedReservedNames.end();
}

}  // namespace

bool validDownloadName(std::string_view name) {
  const auto codePoints = codePointsOf(name);
  // The length limit counts code points, not bytes.
  if (!codePoints || codePoints->empty() || codePoints->size() > kMaxCodePoints) return false;
  if (std::any_of(codePoints->begin(), codePoints->end(), [](char32_t cp) { return cp < 32; })) return false;
  if (name.find_first_of(kForbiddenCharacters) != std::string_view::npos) return false;
  // name cannot be empty here, since an empty code point list was rejected above.
  if (name.back() == '.' || name.back() == ' ') return false;
  if (isReservedDeviceName(name)) return false;
  const std::string extension = lowerAscii(splitExtension(name).extension);
  // The extension is matched in lowercase, so "Song.MP3" passes. A name with no dot has an empty
  // extension and fails.
  return std::find(kAllowedExtensions.begin(), kAllowedExtensions.end(), extension) != kAllowedExtensions.end();
}

NameParts splitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// Example: base "song", extension ".mp3" and attempt 3 give "song (3).mp3".
std::string candidateName(const NameParts& parts, int attempt) {
  if (attempt == 0) return std::string(parts.base) + std::string(parts.extension);
  return std::string(parts.base) + " (" + std::to_string(attempt) + ")" + std::string(parts.extension);
}

}  // namespace velarin
