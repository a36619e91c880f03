// What the launcher needs from the operating system. One implementation file per system;
// nothing else in the launcher knows which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velarin::platform {

struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // UTF-8
};

bool fileExists(const std::filesystem::path& path);

// Starts a program without a window of its own and without waiting for it. Failures are
// ignored: the caller has nothing better to do.
void startHidden(const Command& command);

// Blocks until the user dismisses the message.
void showMessage(std::string_view caption, std::string_view text);

// Browsers that can open an application window, in order of preference.
std::vector<std::filesystem::path> browserCandidates();

// Where the application window's browser keeps its profile (the browser creates it).
std::filesystem::path browserProfileFolder();

// Opens a URL in the user's default browser, for when no candidate browser exists.
Command defaultBrowserCommand(std::string_view url);

// Raises the limit of open descriptors as far as the system lets this process, and returns
// the limit in force afterwards.
std::size_t raiseOpenFileLimit();

// Whether the listener may bind over connections of an ended copy that linger in
// TIME_WAIT. Only where that never lets two listeners share the port.
bool listenerReusesAddress();

// The user's Downloads folder; it may not exist yet.
std::optional<std::filesystem::path> downloadsFolder();

// Creates the folder and any missing parents, each accessible to the owner only; true when
// the folder exists afterwards.
bool createFolders(const std::filesystem::path& folder);

// A file created by this program, for writing, readable and writable by the owner only.
class NewFile {
 public:
  enum class Outcome { kCreated, kExists, kFailed };

  // Never opens a file that is already there.
  static Outcome create(const std::filesystem::path& path, NewFile& file);

  NewFile() = default;
  NewFile(NewFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  NewFile& operator=(NewFile&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~NewFile();

  bool write(std::span<const std::uint8_t> bytes);
  bool close();

 private:
  std::intptr_t handle_ = -1;
};

// Shows the file selected in the file manager, or at least its folder; false when nothing
// could be started.
bool revealFile(const std::filesystem::path& file);

// Bytes from the system's cryptographic random source; false when it fails.
bool randomBytes(std::span<std::uint8_t> out);

}  // namespace velarin::platform
