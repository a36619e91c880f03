// Paths to and from UTF-8 text, the one encoding of the updater's strings. A path built
// from a plain std::string is read in the system's narrow code page on Windows, so text
// always goes through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velarin::updater {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace velarin::updater
