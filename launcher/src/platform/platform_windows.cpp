// The launcher's system layer on Windows. Paths stay wide from the system to the file
// calls; text crosses to UTF-8 only in command lines built here and at the caller's side.
#include "platform/platform.h"

#include "platform/windows_command_line.h"

#include <windows.h>
// After windows.h, which they need.
#include <bcrypt.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <limits>

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// The longest path the system hands back, in UTF-16 code units.
constexpr std::size_t kPathUnits = 32768;
constexpr DWORD kWriteBlock = 1 << 20;

std::wstring wide(std::string_view utf8) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size())).wstring();
}

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// Unset and empty both give an empty path.
fs::path environment(const wchar_t* name) {
  std::wstring value(kPathUnits, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return {};
  value.resize(length);
  return value;
}

fs::path systemFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  if (length == 0 || length >= folder.size()) return {};
  folder.resize(length);
  return folder;
}

// Starts `program` with the whole command line `line`, its window hidden; never waits.
bool startProcess(const fs::path& program, std::wstring line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

bool isFolder(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool fileExists(const fs::path& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void startHidden(const Command& command) {
  startProcess(command.program, wide(windowsCommandLine(utf8(command.program), command.arguments)));
}

void showMessage(std::string_view caption, std::string_view text) {
  ::MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(), 0);
}

std::vector<fs::path> browserCandidates() {
  std::vector<fs::path> candidates;
  for (const wchar_t* root : {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"}) {
    candidates.push_back(environment(root) / L"Microsoft" / L"Edge" / L"Application" / L"msedge.exe");
  }
  return candidates;
}

fs::path browserProfileFolder() { return environment(L"LOCALAPPDATA") / L"Velarin" / L"WebProfile"; }

// From the system folder itself: a search would try the launcher's own folder first, often
// Downloads, where any page may have left a file of that name.
Command defaultBrowserCommand(std::string_view url) {
  return Command{systemFolder() / L"rundll32.exe", {"url.dll,FileProtocolHandler", std::string(url)}};
}

// Sockets are not descriptors of a per-process table here; memory is the only bound.
std::size_t raiseOpenFileLimit() { return std::numeric_limits<std::size_t>::max(); }

// SO_REUSEADDR here lets a second listener take the port over a live one.
bool listenerReusesAddress() { return false; }

// Without KF_FLAG_DONT_VERIFY a Downloads folder that is missing is an error; it is made
// by the caller instead.
std::optional<fs::path> downloadsFolder() {
  PWSTR folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  std::optional<fs::path> path;
  if (result == S_OK && folder != nullptr) path = fs::path(std::wstring(folder, ::wcsnlen(folder, kPathUnits)));
  ::CoTaskMemFree(folder);
  return path;
}

bool createFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& element : folder) {
    partial /= element;
    // Drive and root elements ("C:", "\") are not folders to create.
    if (!partial.has_relative_path()) continue;
    if (!::CreateDirectoryW(partial.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return isFolder(folder);
}

NewFile::Outcome NewFile::create(const fs::path& path, NewFile& file) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Outcome::kExists : Outcome::kFailed;
  }
  file.close();
  file.handle_ = reinterpret_cast<std::intptr_t>(handle);
  return Outcome::kCreated;
}

NewFile::~NewFile() { close(); }

bool NewFile::write(std::span<const std::uint8_t> bytes) {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  while (!bytes.empty()) {
    const DWORD block = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kWriteBlock));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), block, &written, nullptr) || written == 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

bool NewFile::close() {
  if (handle_ == -1) return true;
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  handle_ = -1;
  return ::CloseHandle(handle) != 0;
}

bool revealFile(const fs::path& file) {
  const fs::path explorer = environment(L"WINDIR") / L"explorer.exe";
  return startProcess(explorer, wide(quotedArgument(utf8(explorer)) + " /select," + quotedArgument(utf8(file))));
}

bool randomBytes(std::span<std::uint8_t> out) {
  return ::BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace velarin::platform
