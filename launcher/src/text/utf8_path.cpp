/*
 * Converts between paths and UTF-8 std::string by copying through std::u8string, leaving the
 * native encoding to std::filesystem::path.
 */
#include "text/utf8_path.h"

namespace velarin {

std::string pathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path utf8ToPath(std::string_view text) { return std::u8string(text.begin(), text.end()); }

}  // namespace velarin
