/*
 * Decodes one UTF-8 sequence at a position, returning its code point and byte length, or length 0
 * when the bytes are malformed or truncated.
 */
#include "text/utf8.h"

#include <array>

namespace velarin {

Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t at) {
  constexpr Utf8Sequence invalid{0, 0};
  // at must be below text.size(); nothing here checks it.
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x06 ? 2
                             : (lead >> 4) == 0x0E ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return invalid;
  // Keeps the lead byte's payload bits: 0x7F >> 2 is 0x1F for two-byte leads, 0x7F >> 4 is 0x07
  // for four-byte leads.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return invalid;
    cp = cp << 6 | (next & 0x3F);
  }
  // Indexed by length, so a two-byte value below 0x80, as in C0 80, is rejected as overlong.
  constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid;
  return {cp, length};
}

}  // namespace velarin
