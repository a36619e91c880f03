// The updater's system layer on Linux: POSIX files, the process list from /proc with
// process file descriptors (kernel 5.3 or later), SHA-256 and random numbers from libcrypto.
#include "platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace velarin::updater::platform {

const std::string_view kLauncherName = "Velarin";
// The bytes are written as two literals because a hex escape takes every hex digit after it, and
// "E" and "F" would join the escape; the explicit length of 4 keeps exactly these bytes.
const std::string_view kExecutableMagic{
    "\x7f"
    "ELF",
    4};
const std::string_view kExecutableSuffix = "";
const std::size_t kProcessNameLimit = 15;  // a process's comm, when its executable link is not readable

namespace {

// Mode requested for each folder createFolders makes; the process umask can still clear bits from
// it.
constexpr mode_t kFolderMode = 0755;
// Requested at creation so the temporary file can run once it is renamed over the target; the
// umask still applies.
constexpr mode_t kExecutableMode = 0755;
// createTemporary gives up after this many names that already existed.
constexpr int kTemporaryNameAttempts = 100;
const fs::path kProcessRoot = "/proc";

// The C library's text for an errno value.
std::string systemText(int code) { return std::system_category().message(code); }

// Builds the one-line error shape "operation path: text", for example "open /opt/x: No such file
// or directory".
std::string failure(std::string_view operation, const fs::path& path, int code) {
  return std::string(operation) + " " + path.string() + ": " + systemText(code);
}

// Through syscall(): the C library's wrappers are missing from some versions and, in Debian 12's,
// not declared for C++.
int openProcess(ProcessId id) { return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0u)); }
// Signal 0 sends nothing and only checks that the process exists and may be signalled; open uses
// it that way.
int sendSignal(int pidfd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0u));
}

// Closes a file descriptor once, however the owner ends.
class Descriptor {
 public:
  // Takes ownership of `fd`; a negative value means nothing to close.
  explicit Descriptor(int fd) : fd_(fd) {}
  // The moved-from object holds -1, so its destructor closes nothing.
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  // The error of the close itself, 0 when it succeeded or was done before.
  int close() {
    // A second close returns 0 rather than closing a number that may since belong to another file.
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Owns the descriptor createTemporary opened; `path_` only labels error messages.
class LinuxNewFile final : public NewFile {
 public:
  LinuxNewFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}

  Error write(std::span<const std::uint8_t> data) override {
    // write() may accept fewer bytes than asked, so the span is advanced by what went through
    // until it is empty; an interrupted call is retried.
    while (!data.empty()) {
      const ssize_t written = ::write(fd_.get(), data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return failure("write", path_, errno);
      }
      data = data.subspan(static_cast<std::size_t>(written));
    }
    return std::nullopt;
  }

  Error flushToDisk() override {
    // fsync waits until the data has reached the storage device, not only the page cache.
    if (::fsync(fd_.get()) != 0) return failure("sync", path_, errno);
    return std::nullopt;
  }

  Error close() override {
    if (const int code = fd_.close()) return failure("close", path_, code);
    return std::nullopt;
  }

 private:
  Descriptor fd_;
  fs::path path_;
};

// The kernel marks the link of an executable that was deleted or replaced while running.
const std::string_view kDeletedMark = " (deleted)";

// `path` is set when the link could be read; otherwise `error` holds the errno value.
struct ExecutableLink {
  std::optional<fs::path> path;
  int error = 0;
};

ExecutableLink readExecutableLink(ProcessId id) {
  const fs::path link = kProcessRoot / std::to_string(id) / "exe";
  // readlink neither adds a terminator nor reports truncation, so a result as long as the buffer
  // may be cut short and the buffer doubles, 4096 to 8192 and so on, until the result fits.
  std::string text(4096, '\0');
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) return {std::nullopt, errno};
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      break;
    }
    text.resize(text.size() * 2);
  }
  struct stat status {};
  // The mark is removed only when no file stands at the full text, so a file whose real name ends
  // in " (deleted)" keeps it.
  if (text.ends_with(kDeletedMark) && ::lstat(text.c_str(), &status) != 0)
    text.resize(text.size() - kDeletedMark.size());
  return {fs::path(text), 0};
}

std::optional<std::string> readComm(ProcessId id) {
  // A missing file, as for a process that has ended, leaves the stream failed and getline gives
  // nothing.
  std::ifstream in(kProcessRoot / std::to_string(id) / "comm");
  std::string name;
  // getline drops the newline the kernel ends the name with.
  if (!std::getline(in, name)) return std::nullopt;
  return name;
}

// The executable's file name when its link can be read, else the kernel's short name.
std::optional<std::string> processName(ProcessId id) {
  // Falls back to comm when the link cannot be read, for instance for another user's process.
  if (const auto link = readExecutableLink(id); link.path) return link.path->filename().string();
  return readComm(id);
}

// Keeps only the numeric entries of /proc: "1234" gives 1234, while "self", "12a" (stopped before
// the end) and "0" give nothing.
std::optional<ProcessId> parseProcessId(std::string_view text) {
  ProcessId id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
  return id;
}

// Holds a process file descriptor, so signals and waits reach this process even if its number is
// later reused.
class LinuxProcess final : public RunningProcess {
 public:
  LinuxProcess(ProcessId id, Descriptor pidfd, std::optional<fs::path> image)
      : id_(id), pidfd_(std::move(pidfd)), image_(std::move(image)) {}

  // The path read when the process was opened, not read again.
  std::optional<fs::path> imagePath() override { return image_; }

  // A zero-length wait: true only if the process has already ended.
  bool hasEnded() override { return waitForEnd(std::chrono::milliseconds(0)); }

  Error terminate() override {
    // Like the Windows termination, a kill the process cannot refuse. Already gone is fine.
    if (sendSignal(pidfd_.get(), SIGKILL) != 0 && errno != ESRCH) {
      return "terminate process " + std::to_string(id_) + ": " + systemText(errno);
    }
    return std::nullopt;
  }

  // A process file descriptor becomes readable when the process has ended.
  bool waitForEnd(std::chrono::milliseconds limit) override {
    // A fixed deadline means a retry after an interrupted poll waits only for the time left, not
    // the whole limit again.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd item{pidfd_.get(), POLLIN, 0};
      // A deadline already passed gives a timeout of 0, a single check.
      const int ready = ::poll(&item, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (ready > 0) return true;
      // 0 means the time ran out; any error other than an interruption also gives false.
      if (ready == 0 || errno != EINTR) return false;
    }
  }

 private:
  ProcessId id_;
  Descriptor pidfd_;
  std::optional<fs::path> image_;
};

class LinuxProcessTable final : public ProcessTable {
 public:
  ProcessSnapshot snapshot() override {
    // closedir runs however the function returns.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(kProcessRoot.c_str()), ::closedir);
    if (!folder) return {{}, failure("open", kProcessRoot, errno)};
    ProcessSnapshot result;
    for (;;) {
      // readdir returns null both at the end and on failure; errno, cleared before each call,
      // tells them apart.
      errno = 0;
      const dirent* item = ::readdir(folder.get());
      if (!item) break;
      const auto id = parseProcessId(item->d_name);
      if (!id) continue;
      // A process that ended since the listing has no name left and is passed over.
      if (auto name = processName(*id)) result.entries.push_back({*id, std::move(*name)});
    }
    // Entries read before a failure are kept alongside the error.
    if (errno != 0) result.error = failure("readdir", kProcessRoot, errno);
    return result;
  }

  OpenedProcess open(const ProcessEntry& entry, bool forTermination) override {
    // The descriptor is taken first; ESRCH from it means the process has gone.
    Descriptor pidfd(openProcess(entry.id));
    if (pidfd.get() < 0) return notOpened(errno);
    // Reading the executable link takes the right to inspect the process.
    auto link = readExecutableLink(entry.id);
    // Only a refusal of access stops the opening; any other link error, such as a process with no
    // executable, yields a process with no image path.
    if (link.error == EACCES || link.error == EPERM) return notOpened(link.error);
    // Signal 0 checks the right to kill now rather than when terminate is called.
    if (forTermination && sendSignal(pidfd.get(), 0) != 0) return notOpened(errno);
    return {std::make_unique<LinuxProcess>(entry.id, std::move(pidfd), std::move(link.path)), false, std::nullopt};
  }

 private:
  // ESRCH means the process ended and is reported as gone, not as an error; other codes carry only
  // the system's text.
  static OpenedProcess notOpened(int code) {
    if (code == ESRCH) return {nullptr, true, std::nullopt};
    return {nullptr, false, systemText(code)};
  }
};

}  // namespace

// Skips argv[0], the program's own name; when argc is 0 the list is empty.
std::vector<std::string> arguments(int argc, char** argv) { return {argv + std::min(argc, 1), argv + argc}; }

void writeOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed at once so the line reaches the caller even if the process then ends without flushing
  // stdio.
  std::fflush(stdout);
}

// Linux names are case-sensitive, so names match only byte for byte.
bool sameName(std::string_view a, std::string_view b) { return a == b; }

fs::path canonical(const fs::path& path) {
  std::error_code error;
  // fs::canonical fails when the path does not exist; the path is then used as given.
  fs::path resolved = fs::canonical(path, error);
  if (error) resolved = path;
  if (resolved.is_relative()) {
    if (fs::path absolute = fs::absolute(resolved, error); !error) resolved = std::move(absolute);
  }
  // A trailing separator survives normalising: "/opt/v/" stays "/opt/v/" and becomes "/opt/v" on
  // the next line, while "/" has no relative part and is kept.
  fs::path clean = resolved.lexically_normal();
  if (!clean.has_filename() && clean.has_relative_path()) clean = clean.parent_path();  // no trailing separator
  return clean;
}

Sha256 sha256(std::span<const std::uint8_t> data) {
  Sha256 digest{};
  // One call hashes the whole buffer.
  if (EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
  return digest;
}

std::uint32_t randomNumber() {
  std::array<unsigned char, sizeof(std::uint32_t)> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw std::runtime_error("no random source");
  std::uint32_t number = 0;
  // Bytes are joined most significant first: 01 02 03 04 gives 0x01020304.
  for (const auto byte : bytes) number = number << 8 | byte;
  return number;
}

Error readFile(const fs::path& path, Bytes& contents) {
  // Non-blocking, so that opening a pipe with no writer does not wait for one.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return failure("open", path, errno);
  struct stat status {};
  // The type is checked on the opened descriptor, so it is the file being read; O_NONBLOCK does
  // not change reads of a regular file.
  if (::fstat(fd.get(), &status) != 0) return failure("stat", path, errno);
  if (!S_ISREG(status.st_mode)) return "read " + path.string() + ": not a regular file";
  // Cleared only after the checks pass, so a failed open or stat leaves the caller's buffer as it
  // was; a failed read leaves what was read.
  contents.clear();
  std::array<std::uint8_t, 65536> block{};
  for (;;) {
    const ssize_t length = ::read(fd.get(), block.data(), block.size());
    if (length < 0) {
      if (errno == EINTR) continue;
      return failure("read", path, errno);
    }
    if (length == 0) return std::nullopt;
    // Only the bytes read this time are appended, `length` of the 65536.
    contents.insert(contents.end(), block.begin(), block.begin() + length);
  }
}

Error createFolders(const fs::path& folder) {
  struct stat status {};
  // An empty path, or one that is already a folder, needs nothing.
  if (folder.empty() || (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) return std::nullopt;
  fs::path partial;
  // Walks the path one element at a time, "/a/b" as "/", "/a", "/a/b", creating each missing
  // level.
  for (const auto& element : folder) {
    partial /= element;
    if (::mkdir(partial.c_str(), kFolderMode) == 0) continue;
    const int code = errno;
    // EEXIST is accepted when a folder already stands there, including one made by another process
    // meanwhile; a file there is reported as ENOTDIR.
    if (code != EEXIST) return failure("mkdir", partial, code);
    if (::stat(partial.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return failure("mkdir", partial, ENOTDIR);
  }
  return std::nullopt;
}

Error exists(const fs::path& path, bool& found) {
  struct stat status {};
  // lstat looks at a link itself, so a dangling link counts as found.
  found = ::lstat(path.c_str(), &status) == 0;
  // Any failure other than ENOENT leaves `found` false and returns an error.
  if (found || errno == ENOENT) return std::nullopt;
  return failure("lstat", path, errno);
}

Error removeFile(const fs::path& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
  return failure("remove", path, errno);
}

Error renameReplacing(const fs::path& from, const fs::path& to) {
  // rename replaces `to` in one step within a file system; across file systems it fails with
  // EXDEV.
  if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return "rename " + from.string() + " " + to.string() + ": " + systemText(errno);
}

CreatedFile createTemporary(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
  int code = EEXIST;
  // Only a name that already exists leads to another attempt; any other error stops the loop at
  // once.
  for (int attempt = 0; attempt < kTemporaryNameAttempts && code == EEXIST; ++attempt) {
    const fs::path path = folder / (std::string(prefix) + std::to_string(randomNumber()) + std::string(suffix));
    // O_EXCL makes the open fail rather than reuse an existing file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kExecutableMode);
    if (fd >= 0) return {std::make_unique<LinuxNewFile>(fd, path), path, std::nullopt};
    code = errno;
  }
  // The message shows "*" where the random number stood and gives the last error seen.
  return {nullptr, {}, failure("createtemp", folder / (std::string(prefix) + "*" + std::string(suffix)), code)};
}

std::unique_ptr<ProcessTable> systemProcesses() { return std::make_unique<LinuxProcessTable>(); }

}  // namespace velarin::updater::platform
