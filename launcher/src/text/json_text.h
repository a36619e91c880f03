// JSON string literals safe to embed anywhere a page might put them.
#pragma once

#include <string>
#include <string_view>

namespace velarin {

// A quoted JSON string. &, <, >, U+2028 and U+2029 are escaped as \uXXXX so the text stays
// inert inside HTML and script; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(std::string_view utf8);

}  // namespace velarin
