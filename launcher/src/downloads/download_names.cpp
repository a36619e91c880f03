/*
 * Validates names for saved downloads and builds the numbered names tried when one is taken,
 * keeping each within kMaxNameBytes. validDownloadName checks the whole UTF-8 name. candidateName
 * adds the " (n)" suffix and the extension, and shortenedBase trims the base so the total fits.
 * The trim cuts only where a character ends, never inside a combining sequence or an emoji.
 */
#include "downloads/download_names.h"

#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace velarin {
namespace {

constexpr std::size_t kMaxCodePoints = 150;
constexpr std::string_view kForbiddenCharacters{"<>:\"/\\|?*", 9};
// Compared after lowering ASCII case, so ".MP3" and ".Velarin" count.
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
  // "AUX.wav" and "lpt9.mp3" are reserved. "com0" is not, because the digit must be 1 to 9.
  const std::string lower = lowerAscii(name.substr(0, name.find('.')));
  if (std::find(kReservedNames.begin(), kReservedNames.end(), lower) != kReservedNames.end()) return true;
  return lower.size() == 4 && lower[3] >= '1' && lower[3] <= '9' &&
         std::find(kNumberedReservedNames.begin(), kNumberedReservedNames.end(), lower.substr(0, 3)) !=
             kNumberedReservedNames.end();
}

// Code points that continue the character before them: combining marks, the zero-width
// joiner, variation selectors, emoji modifiers and tags.
bool continuesCharacter(char32_t cp) {
  constexpr std::array<std::pair<char32_t, char32_t>, 9> kRanges{{{0x0300, 0x036F},
                                                                  {0x1AB0, 0x1AFF},
                                                                  {0x1DC0, 0x1DFF},
                                                                  {0x200D, 0x200D},
                                                                  {0x20D0, 0x20FF},
                                                                  {0xFE00, 0xFE0F},
                                                                  {0xFE20, 0xFE2F},
                                                                  {0x1F3FB, 0x1F3FF},
                                                                  {0xE0020, 0xE007F}}};
  return std::any_of(kRanges.begin(), kRanges.end(),
                     [cp](const auto& range) { return cp >= range.first && cp <= range.second; });
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// The longest start of `base` within `budget` bytes that ends between two whole characters.
// `base` is well-formed UTF-8 (the name was checked).
std::string_view shortenedBase(std::string_view base, std::size_t budget) {
  if (base.size() <= budget) return base;
  // starts holds each code point's byte offset, so endOf(k) is the byte length of the first k code
  // points.
  std::vector<std::size_t> starts;
  std::vector<char32_t> codePoints;
  for (std::size_t i = 0; i < base.size();) {
    const Utf8Sequence sequence = utf8SequenceAt(base, i);
    starts.push_back(i);
    codePoints.push_back(sequence.codePoint);
    // The max keeps the loop moving even if a sequence reports length 0.
    i += std::max<std::size_t>(sequence.length, 1);
  }
  const auto endOf = [&](std::size_t kept) { return kept < starts.size() ? starts[kept] : base.size(); };
  std::size_t kept = 0;
  while (endOf(kept + 1) <= budget) ++kept;
  while (kept > 0 && (continuesCharacter(codePoints[kept]) || codePoints[kept - 1] == kZeroWidthJoiner)) --kept;
  // Example: "e" + U+0301 + "x" is 4 bytes. With budget 2, "e" is kept and then dropped because
  // U+0301 follows, giving "". With budget 3 the result is "é".
  return base.substr(0, endOf(kept));
}

}  // namespace

bool validDownloadName(std::string_view name) {
  const auto codePoints = codePointsOf(name);
  // Code points are counted here; the byte length is bounded only later, by candidateName.
  if (!codePoints || codePoints->empty() || codePoints->size() > kMaxCodePoints) return false;
  if (std::any_of(codePoints->begin(), codePoints->end(), [](char32_t cp) { return cp < 32; })) return false;
  if (name.find_first_of(kForbiddenCharacters) != std::string_view::npos) return false;
  // name cannot be empty here, since an empty code point list was rejected above.
  if (name.back() == '.' || name.back() == ' ') return false;
  if (isReservedDeviceName(name)) return false;
  const std::string extension = lowerAscii(splitExtension(name).extension);
  return std::find(kAllowedExtensions.begin(), kAllowedExtensions.end(), extension) != kAllowedExtensions.end();
}

NameParts splitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string candidateName(const NameParts& parts, int attempt) {
  const std::string suffix = (attempt == 0 ? "" : " (" + std::to_string(attempt) + ")") + std::string(parts.extension);
  // Example: attempt 2 with ".mp3" gives the 8-byte suffix " (2).mp3" and a base budget of 247. A
  // suffix of 255 bytes or more leaves budget 0 and an empty base.
  const std::size_t budget = kMaxNameBytes > suffix.size() ? kMaxNameBytes - suffix.size() : 0;
  return std::string(shortenedBase(parts.base, budget)) + suffix;
}

}  // namespace velarin
