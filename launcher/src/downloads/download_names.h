// The rules for names of files saved into the Downloads folder: safe on every file system
// the program runs on, and never a device name.
#pragma once

#include <string>
#include <string_view>

namespace velarin {

bool validDownloadName(std::string_view utf8Name);

struct NameParts {
  std::string_view base;
  std::string_view extension;  // from the last dot, or empty
};
NameParts splitExtension(std::string_view name);

// The longest file name the file systems here take, in bytes of UTF-8.
inline constexpr std::size_t kMaxNameBytes = 255;

// Attempt 0 is the name itself; attempt n is "base (n).ext". A base too long for the name to
// fit kMaxNameBytes is shortened by whole characters; the extension always stays.
std::string candidateName(const NameParts& parts, int attempt);

}  // namespace velarin
