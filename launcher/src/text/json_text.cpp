/*
 * Serializes UTF-8 text as a quoted JSON string, walking it one well-formed sequence at a time
 * through utf8SequenceAt.
 */
#include "text/json_text.h"

#include "text/utf8.h"

namespace velarin {
namespace {

void appendUnicodeEscape(std::string& out, unsigned value) {
  constexpr std::string_view hex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8SequenceAt(text, i).length;
    // Each invalid byte becomes one U+FFFD and the walk moves on by one byte, so "\xff\xfe" gives
    // two of them.
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    const std::string_view sequence = text.substr(i, length);
    i += length;
    if (sequence == "\u2028" || sequence == "\u2029") {
      appendUnicodeEscape(out, sequence == "\u2028" ? 0x2028 : 0x2029);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == '&' || c == '<' || c == '>') {
      appendUnicodeEscape(out, c);
    } else {
      out += sequence;
    }
  }
  out += '"';
  return out;
}

}  // namespace velarin
