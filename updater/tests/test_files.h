// Temporary folders and small file helpers shared by the updater's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velarin::updater::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("velarin-updater-test-" + std::to_string(random()));
      if (fs::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("cannot create a temporary folder");
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A path from UTF-8 text and back, on every system.
inline fs::path pathFromText(std::string_view utf8) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string text(const fs::path& path) {
  const std::u8string bytes = path.u8string();
  return {bytes.begin(), bytes.end()};
}

inline std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + text(path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + text(path));
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Makes `link` a symbolic link to the folder `target`; false, with the reason, where the
// system will not. Windows asks a privilege (or developer mode) for it, and wine only
// pretends to make one.
inline bool makeFolderLink(const fs::path& target, const fs::path& link, std::string& why) {
#ifdef _WIN32
  const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) {
    why = "CreateSymbolicLinkW failed with error " + std::to_string(::GetLastError());
    return false;
  }
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(link, error))) {
    why = "CreateSymbolicLinkW reported success but made no link";
    return false;
  }
  return true;
#else
  std::error_code error;
  fs::create_directory_symlink(target, link, error);
  why = error.message();
  return !error;
#endif
}

// Names in `folder` that look like the updater's temporary files.
inline std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& item : fs::directory_iterator(folder)) {
    const auto name = text(item.path().filename());
    if (name.starts_with(".velarin-update-")) names.push_back(name);
  }
  return names;
}

}  // namespace velarin::updater::test
