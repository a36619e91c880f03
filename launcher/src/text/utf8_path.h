// Paths cross into HTTP, JSON and command lines as UTF-8, whatever the system's own
// encoding of file names is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velarin {

std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path utf8ToPath(std::string_view text);

}  // namespace velarin
