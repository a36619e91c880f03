// Reading well-formed UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace velarin {

struct Utf8Sequence {
  char32_t codePoint;
  std::size_t length;  // 0 when the bytes at that place are not well-formed UTF-8
};

// Rejects overlong forms, surrogates and values above U+10FFFF.
Utf8Sequence utf8SequenceAt(std::string_view text, std::size_t at);

}  // namespace velarin
