// The updater's system layer on Windows: wide-character files, the process list from a
// Toolhelp snapshot, SHA-256 and random numbers from BCrypt.
#include "platform.h"

#include "utf8_path.h"

#include <windows.h>
// After windows.h, which they need.
#include <bcrypt.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <utility>

namespace velarin::updater::platform {

const std::string_view kLauncherName = "Velarin.exe";
// Compared by callers against the first bytes of a payload.
const std::string_view kExecutableMagic = "MZ";
const std::string_view kExecutableSuffix = ".exe";
// The Toolhelp entry keeps the executable name in an array of MAX_PATH characters.
const std::size_t kProcessNameLimit = MAX_PATH;

namespace {

constexpr int kTemporaryNameAttempts = 100;
// The longest path the system allows is 32767 UTF-16 units plus a terminator.
constexpr DWORD kImagePathUnits = 32768;
// Reads and writes go in blocks of at most 64 KiB, well within a DWORD count.
constexpr DWORD kIoBlock = 65536;
// Paths returned by GetFinalPathNameByHandleW carry these prefixes.
const std::wstring_view kLongPathPrefix = L"\\\\?\\";
const std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// Invalid UTF-8 gives an empty result with `ok` false.
std::wstring wide(std::string_view text, bool& ok) {
  // An empty text is valid and returns early, so a zero count below always means failure.
  ok = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures; with MB_ERR_INVALID_CHARS it fails on any invalid UTF-8 byte
  // sequence.
  const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (units <= 0) {
    ok = false;
    return {};
  }
  std::wstring result(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), units);
  return result;
}

// Measured first, then converted; a failure gives an empty string.
std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::string systemText(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, which LocalFree releases afterwards.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  // The system's messages end in a line break, removed above; a code without a message reads, for
  // example, "system error 1234".
  if (text.empty()) return "system error " + std::to_string(code);
  return utf8(text);
}

std::string failure(std::string_view operation, const fs::path& path, DWORD code) {
  return std::string(operation) + " " + utf8Of(path) + ": " + systemText(code);
}

// Closes a handle once, however the owner ends.
class Handle {
 public:
  // Both INVALID_HANDLE_VALUE and null count as no handle, since CreateFileW fails with the first
  // and OpenProcess with the second.
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // The error of the close itself, 0 when it succeeded or was done before.
  DWORD close() {
    if (!valid()) return 0;
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    // The handle is marked closed even when CloseHandle fails, so it is never closed twice.
    return closed ? 0 : ::GetLastError();
  }

 private:
  HANDLE handle_;
};

class WindowsNewFile final : public NewFile {
 public:
  WindowsNewFile(Handle file, fs::path path) : file_(std::move(file)), path_(std::move(path)) {}

  Error write(std::span<const std::uint8_t> data) override {
    while (!data.empty()) {
      // At most kIoBlock bytes per call, so the count always fits a DWORD.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), kIoBlock));
      DWORD written = 0;
      if (!::WriteFile(file_.get(), data.data(), chunk, &written, nullptr)) {
        return failure("write", path_, ::GetLastError());
      }
      // Advances by what WriteFile reports, so a partial write continues from there.
      data = data.subspan(written);
    }
    return std::nullopt;
  }

  Error flushToDisk() override {
    // FlushFileBuffers waits until the system has written the file's buffered data to the device.
    if (!::FlushFileBuffers(file_.get())) return failure("flush", path_, ::GetLastError());
    return std::nullopt;
  }

  Error close() override {
    if (const DWORD code = file_.close()) return failure("close", path_, code);
    return std::nullopt;
  }

 private:
  Handle file_;
  fs::path path_;
};

// The final path of an existing file or folder, links resolved; empty when it cannot be opened.
fs::path finalPath(const fs::path& path) {
  // Access 0 and every sharing mode: this only asks where the file is, even while it runs.
  const Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return {};
  // The call returns the needed size, terminator included, when the buffer is too small, and the
  // length without it on success; a result below the buffer size therefore means done. A 300-unit
  // path first returns 301, the buffer grows, and the second call returns 300.
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), text.data(), static_cast<DWORD>(text.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

// "\\?\C:\x" is "C:\x"; "\\?\UNC\server\share\x" is "\\server\share\x", not "UNC\server\share\x".
std::wstring withoutLongPathPrefix(std::wstring text) {
  // The UNC form needs its two leading backslashes back, not a bare "UNC".
  if (text.starts_with(kLongUncPrefix)) return L"\\\\" + text.substr(kLongUncPrefix.size());
  if (text.starts_with(kLongPathPrefix)) return text.substr(kLongPathPrefix.size());
  return text;
}

class WindowsProcess final : public RunningProcess {
 public:
  WindowsProcess(ProcessId id, Handle process) : id_(id), process_(std::move(process)) {}

  // `length` goes in as the buffer size and comes back as the units written, no terminator.
  std::optional<fs::path> imagePath() override {
    std::wstring text(kImagePathUnits, L'\0');
    DWORD length = kImagePathUnits;
    // Needs PROCESS_QUERY_LIMITED_INFORMATION, which open always requests.
    if (!::QueryFullProcessImageNameW(process_.get(), 0, text.data(), &length)) return std::nullopt;
    text.resize(length);
    return fs::path(text);
  }

  bool hasEnded() override { return waitForEnd(std::chrono::milliseconds(0)); }

  Error terminate() override {
    // The process is ended with exit code 0.
    if (::TerminateProcess(process_.get(), 0)) return std::nullopt;
    const DWORD code = ::GetLastError();
    // Termination is refused once the process has ended by itself; that is what we wanted.
    if (hasEnded()) return std::nullopt;
    return "terminate process " + std::to_string(id_) + ": " + systemText(code);
  }

  bool waitForEnd(std::chrono::milliseconds limit) override {
    // INFINITE would wait forever, so the largest finite wait is used instead; negative limits
    // become 0.
    const auto milliseconds = static_cast<DWORD>(std::clamp<std::int64_t>(limit.count(), 0, INFINITE - 1));
    // Timeout and failure both give false; only the signalled handle counts.
    return ::WaitForSingleObject(process_.get(), milliseconds) == WAIT_OBJECT_0;
  }

 private:
  ProcessId id_;
  Handle process_;
};

class WindowsProcessTable final : public ProcessTable {
 public:
  ProcessSnapshot snapshot() override {
    const Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return {{}, "process snapshot: " + systemText(::GetLastError())};
    ProcessSnapshot result;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // dwSize must be set before the first call or the system rejects the structure.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
      // wcsnlen caps the name at the array's size even without a terminator.
      const std::wstring_view name(entry.szExeFile, ::wcsnlen(entry.szExeFile, MAX_PATH));
      result.entries.push_back({static_cast<ProcessId>(entry.th32ProcessID), utf8(name)});
    }
    // The walk normally ends with ERROR_NO_MORE_FILES; any other code is kept as an error while
    // the entries already read stay.
    if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES) {
      result.error = "process snapshot: " + systemText(code);
    }
    return result;
  }

  OpenedProcess open(const ProcessEntry& entry, bool forTermination) override {
    // SYNCHRONIZE allows waiting and PROCESS_QUERY_LIMITED_INFORMATION the image name;
    // PROCESS_TERMINATE is asked for only when needed, so inspecting a process needs fewer rights.
    const DWORD access = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | (forTermination ? PROCESS_TERMINATE : 0);
    Handle process(::OpenProcess(access, FALSE, static_cast<DWORD>(entry.id)));
    if (!process.valid()) {
      const DWORD code = ::GetLastError();
      // OpenProcess answers ERROR_INVALID_PARAMETER for a process number that is not in use.
      if (code == ERROR_INVALID_PARAMETER) return {nullptr, true, std::nullopt};  // ended since the snapshot
      return {nullptr, false, systemText(code)};
    }
    return {std::make_unique<WindowsProcess>(entry.id, std::move(process)), false, std::nullopt};
  }
};

}  // namespace

std::vector<std::string> arguments(int, char**) {
  // The C run-time's narrow argv holds only what the system code page can spell.
  int count = 0;
  // Splits the wide command line by the system's rules; the array is released with LocalFree.
  const std::unique_ptr<wchar_t*, HLOCAL (*)(HLOCAL)> words(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                            ::LocalFree);
  std::vector<std::string> result;
  // A failed split gives no arguments at all.
  if (!words) return result;
  // Index 0 is the program itself and is skipped.
  for (int i = 1; i < count; ++i) result.push_back(utf8(words.get()[i]));
  return result;
}

void writeOutput(std::string_view text) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == INVALID_HANDLE_VALUE || output == nullptr) return;
  DWORD mode = 0;
  bool ok = true;
  // A console takes UTF-16 through WriteConsoleW; text that is not valid UTF-8 is not written to
  // it at all.
  if (::GetConsoleMode(output, &mode)) {
    const std::wstring characters = wide(text, ok);
    DWORD written = 0;
    if (ok) ::WriteConsoleW(output, characters.data(), static_cast<DWORD>(characters.size()), &written, nullptr);
    return;
  }
  // Any other output, such as a pipe, gets the raw bytes in blocks; a failed or empty write ends
  // the output silently.
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), kIoBlock));
    if (!::WriteFile(output, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

bool sameName(std::string_view a, std::string_view b) {
  bool okA = true;
  bool okB = true;
  const std::wstring wideA = wide(a, okA);
  const std::wstring wideB = wide(b, okB);
  // When either name is not valid UTF-8, only an exact byte match counts.
  if (!okA || !okB) return a == b;
  // The file system's own rule: each UTF-16 unit upper-cased by the system's table, no locale.
  return ::CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

fs::path canonical(const fs::path& path) {
  // A path that cannot be opened, for example one not yet existing, is used as given.
  fs::path resolved = finalPath(path);
  if (resolved.empty()) resolved = path;
  // The system's own rule, not the standard library's, which knows no \\server\share roots:
  // absolute, "." and ".." resolved, separators as the system writes them.
  const std::wstring text = withoutLongPathPrefix(resolved.native());
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    // The same growing loop as in finalPath; a failing call keeps the prefix-free text as it was.
    const DWORD length = ::GetFullPathNameW(text.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      full = text;
      break;
    }
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  // No trailing separator but a drive's own ("C:\").
  if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

Sha256 sha256(std::span<const std::uint8_t> data) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    throw std::runtime_error("SHA-256 is not available");
  }
  // The guards close the provider and the hash even when a later step throws.
  const std::unique_ptr<void, void (*)(void*)> algorithmGuard(algorithm,
                                                              [](void* a) { ::BCryptCloseAlgorithmProvider(a, 0); });
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!BCRYPT_SUCCESS(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::runtime_error("SHA-256 is not available");
  }
  const std::unique_ptr<void, void (*)(void*)> hashGuard(hash, [](void* h) { ::BCryptDestroyHash(h); });
  while (!data.empty()) {
    // BCryptHashData takes a ULONG length, so data is fed in pieces of at most 1 GiB.
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(data.size(), 1u << 30));
    if (!BCRYPT_SUCCESS(::BCryptHashData(hash, const_cast<PUCHAR>(data.data()), chunk, 0))) {
      throw std::runtime_error("SHA-256 failed");
    }
    data = data.subspan(chunk);
  }
  Sha256 digest{};
  if (!BCRYPT_SUCCESS(::BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0))) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}

std::uint32_t randomNumber() {
  std::uint32_t number = 0;
  // With the system-preferred generator no algorithm handle is needed, hence the null first
  // argument.
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number), sizeof(number),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    throw std::runtime_error("no random source");
  }
  return number;
}

Error readFile(const fs::path& path, Bytes& contents) {
  // Sharing leaves out writing, so the open fails while another handle holds the file for writing,
  // and no one can open it for writing while it is being read.
  const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure("open", path, ::GetLastError());
  // Pipes and devices such as NUL may never end.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return "read " + utf8Of(path) + ": not a regular file";
  contents.clear();
  std::vector<std::uint8_t> block(kIoBlock);
  for (;;) {
    DWORD length = 0;
    if (!::ReadFile(file.get(), block.data(), kIoBlock, &length, nullptr))
      return failure("read", path, ::GetLastError());
    // A read of 0 bytes marks the end of the file.
    if (length == 0) return std::nullopt;
    contents.insert(contents.end(), block.begin(), block.begin() + length);
  }
}

Error createFolders(const fs::path& folder) {
  const auto isFolder = [](const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  };
  if (folder.empty() || isFolder(folder)) return std::nullopt;
  // The root ("C:\", "\\server\share\") is never created, only what lies under it.
  fs::path partial = folder.root_path();
  for (const auto& element : folder.relative_path()) {
    // A trailing separator yields an empty last element, which is skipped.
    if (element.empty()) continue;
    partial /= element;
    // An existing folder, including one created by another process meanwhile, counts as success.
    if (::CreateDirectoryW(partial.c_str(), nullptr) || isFolder(partial)) continue;
    const DWORD code = ::GetLastError();
    // ERROR_ALREADY_EXISTS here means something other than a folder stands there, so it is
    // reported as ERROR_DIRECTORY.
    return failure("mkdir", partial, code == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : code);
  }
  return std::nullopt;
}

Error exists(const fs::path& path, bool& found) {
  // Attributes of a link itself, so a dangling one counts.
  found = ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (found) return std::nullopt;
  const DWORD code = ::GetLastError();
  // A missing file or a missing parent folder both mean not found, not an error.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return failure("stat", path, code);
}

Error removeFile(const fs::path& path) {
  if (::DeleteFileW(path.c_str())) return std::nullopt;
  const DWORD code = ::GetLastError();
  // As on Linux, deleting what is already gone succeeds.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return failure("remove", path, code);
}

Error renameReplacing(const fs::path& from, const fs::path& to) {
  // Write-through: the rename is on the disk before the call returns.
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return std::nullopt;
  return "rename " + utf8Of(from) + " " + utf8Of(to) + ": " + systemText(::GetLastError());
}

CreatedFile createTemporary(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
  DWORD code = ERROR_FILE_EXISTS;
  // CREATE_NEW reports an existing name as ERROR_FILE_EXISTS and some paths as
  // ERROR_ALREADY_EXISTS; both lead to another name, any other error stops at once.
  for (int attempt = 0; attempt < kTemporaryNameAttempts && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS);
       ++attempt) {
    const fs::path path =
        folder / pathFromUtf8(std::string(prefix) + std::to_string(randomNumber()) + std::string(suffix));
    // Sharing 0 keeps every other opener out until the handle is closed; CREATE_NEW never opens an
    // existing file.
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return {std::make_unique<WindowsNewFile>(std::move(file), path), path, std::nullopt};
    code = ::GetLastError();
  }
  // The message shows "*" in place of the random number and the last error seen.
  return {
      nullptr, {}, failure("createtemp", folder / pathFromUtf8(std::string(prefix) + "*" + std::string(suffix)), code)};
}

std::unique_ptr<ProcessTable> systemProcesses() { return std::make_unique<WindowsProcessTable>(); }

}  // namespace velarin::updater::platform
