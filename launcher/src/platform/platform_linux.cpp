/*
 * Linux side of the launcher's system layer. Programs are found on PATH and started with
 * posix_spawn in a session of their own. Dialogs and file reveals use desktop tools looked up at
 * run time: zenity or kdialog, then gdbus or dbus-send, and xdg-open as the last step. Folders
 * follow XDG variables and user-dirs.dirs, falling back to HOME. Files are created exclusively
 * with owner-only mode, and random bytes come from OpenSSL.
 */
#include "platform/platform.h"

#include <openssl/rand.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>

extern char** environ;

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// Returned when getrlimit fails.
constexpr std::size_t kUsualDescriptorLimit = 1024;

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so callers' value_or defaults cover both cases.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

std::vector<fs::path> searchPath() {
  std::vector<fs::path> folders;
  const std::string path = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    // For the last element colon is npos and substr takes the rest; "a::b" yields "a", ".", "b",
    // since an empty element means the current folder.
    const std::string folder = path.substr(start, colon == std::string::npos ? colon : colon - start);
    folders.emplace_back(folder.empty() ? "." : folder);
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

bool isExecutableFile(const fs::path& path) {
  struct stat status {};
  // stat follows symlinks, so a link to a regular executable file qualifies; access then checks
  // execute permission.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<fs::path> findProgram(std::string_view name) {
  for (const fs::path& folder : searchPath()) {
    // The first folder in PATH order wins.
    if (isExecutableFile(folder / name)) return folder / name;
  }
  return std::nullopt;
}

fs::path homeFolder() { return environment("HOME").value_or("."); }

// The child gets /dev/null for its standard streams and a session of its own, so it
// outlives the launcher and never writes into the launcher's terminal.
std::optional<pid_t> spawn(const Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  // argv[0] is the program path. The strings must outlive argv through the posix_spawn call,
  // because argv holds pointers into them.
  std::vector<std::string> strings{command.program.string()};
  strings.insert(strings.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn takes a path and does no PATH search; the child inherits this process's
  // environment.
  const int rc = posix_spawn(&pid, strings.front().c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Both spawn objects are destroyed before rc is checked, so the failure path releases them too.
  if (rc != 0) return std::nullopt;
  return pid;
}

std::optional<int> runAndWait(const Command& command) {
  const auto pid = spawn(command);
  if (!pid) return std::nullopt;
  int status = 0;
  // A waitpid error or death by a signal gives nullopt, distinct from every exit code.
  if (::waitpid(*pid, &status, 0) != *pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<Command> messageDialog(std::string_view caption, std::string_view text) {
  if (const auto zenity = findProgram("zenity")) {
    return Command{*zenity,
                   {"--info", "--no-markup", "--title=" + std::string(caption), "--text=" + std::string(text)}};
  }
  if (const auto kdialog = findProgram("kdialog")) {
    return Command{*kdialog, {"--title", std::string(caption), "--msgbox", std::string(text)}};
  }
  return std::nullopt;
}

// "$HOME/x" or an absolute path from the user-dirs file; anything else is not a folder.
std::optional<fs::path> userDirsValue(const std::string& line, std::string_view key) {
  const std::string prefix = std::string(key) + "=\"";
  // Only a KEY="..." line counts; XDG_DOWNLOAD_DIR="$HOME/Dl" yields home/Dl, with substr(6)
  // dropping "$HOME/".
  if (!line.starts_with(prefix) || !line.ends_with('"')) return std::nullopt;
  const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  if (value.starts_with("$HOME/")) return homeFolder() / value.substr(6);
  if (value.starts_with('/')) return fs::path(value);
  return std::nullopt;
}

std::optional<fs::path> downloadsFromUserDirs() {
  const fs::path configHome = environment("XDG_CONFIG_HOME").value_or((homeFolder() / ".config").string());
  // A missing file makes getline fail at once, giving nullopt.
  std::ifstream file(configHome / "user-dirs.dirs");
  for (std::string line; std::getline(file, line);) {
    if (auto folder = userDirsValue(line, "XDG_DOWNLOAD_DIR")) return folder;
  }
  return std::nullopt;
}

// A file URI with every byte but the unreserved ones and "/" percent-encoded, so it passes
// through D-Bus argument syntax untouched.
std::string fileUri(const fs::path& file) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : file.string()) {
    // Bytes above 127 are encoded one by one, so a space becomes "%20" and a UTF-8 "é" becomes
    // "%C3%A9".
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 0xF];
    }
  }
  return uri;
}

std::optional<Command> showItemsCall(const fs::path& file) {
  const std::string uri = fileUri(file);
  if (const auto gdbus = findProgram("gdbus")) {
    return Command{
        *gdbus,
        {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1", "--object-path",
         "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""}};
  }
  if (const auto dbusSend = findProgram("dbus-send")) {
    return Command{
        *dbusSend,
        {"--session", "--reply-timeout=5000", "--type=method_call", "--dest=org.freedesktop.FileManager1",
         "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"}};
  }
  return std::nullopt;
}

}  // namespace

bool fileExists(const fs::path& path) {
  struct stat status {};
  // Any entry stat reaches counts, folders included; a dangling symlink does not.
  return ::stat(path.c_str(), &status) == 0;
}

void startHidden(const Command& command) {
  const auto pid = spawn(command);
  if (!pid) return;
  // Reaps the child whenever it ends, so it never lingers as a zombie.
  try {
    std::thread([pid = *pid] { ::waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
  }
}

void showMessage(std::string_view caption, std::string_view text) {
  const auto dialog = messageDialog(caption, text);
  // A dialog tool that cannot reach a display fails at once; the text then goes to stderr.
  const auto status = dialog ? runAndWait(*dialog) : std::nullopt;
  // zenity exits 0 on OK and 1 when the dialog is closed, so both mean the message was shown; any
  // other result writes to stderr.
  if (status == 0 || status == 1) return;
  std::cerr << caption << ": " << text << '\n';
}

std::vector<fs::path> browserCandidates() {
  std::vector<fs::path> candidates;
  for (const char* name : {"chromium", "google-chrome", "microsoft-edge"}) {
    // Every PATH folder is paired with every name, chromium first; existence is not checked here.
    for (const fs::path& folder : searchPath()) candidates.push_back(folder / name);
  }
  return candidates;
}

fs::path browserProfileFolder() {
  const fs::path dataHome = environment("XDG_DATA_HOME").value_or((homeFolder() / ".local" / "share").string());
  return dataHome / "Velarin" / "WebProfile";
}

Command defaultBrowserCommand(std::string_view url) {
  // Without xdg-open on PATH, the bare name is used as the program path.
  return Command{findProgram("xdg-open").value_or("xdg-open"), {std::string(url)}};
}

std::size_t raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kUsualDescriptorLimit;
  // The soft limit is raised only when it is below the hard limit.
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    // If setrlimit fails, the unchanged soft limit is reported.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // RLIM_INFINITY maps to the largest size_t.
  return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::size_t>::max()
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

bool listenerReusesAddress() { return true; }

std::optional<fs::path> downloadsFolder() {
  // An absolute XDG_DOWNLOAD_DIR in the environment wins; a relative one is ignored, and
  // user-dirs.dirs is read next.
  if (const auto folder = environment("XDG_DOWNLOAD_DIR"); folder && folder->starts_with('/')) return fs::path(*folder);
  if (auto folder = downloadsFromUserDirs()) return folder;
  // Without HOME, homeFolder would give ".", so there is no Downloads folder.
  if (!environment("HOME")) return std::nullopt;
  return homeFolder() / "Downloads";
}

bool createFolders(const fs::path& folder) {
  fs::path partial;
  // For "/a/b" the elements are "/", "a" and "b", so mkdir runs on "/", "/a" and "/a/b". EEXIST is
  // accepted for each, and existing folders keep their own mode.
  for (const fs::path& element : folder) {
    partial /= element;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status {};
  // EEXIST also covers a non-folder of that name, so the final stat checks that the path is a
  // folder.
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

NewFile::Outcome NewFile::create(const fs::path& path, NewFile& file) {
  // O_CREAT with O_EXCL fails with EEXIST if anything is at the path, a symlink included.
  // O_CLOEXEC keeps the descriptor out of spawned children.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? Outcome::kExists : Outcome::kFailed;
  // A file this object already held is closed first, so reusing a NewFile releases its old
  // descriptor.
  file.close();
  file.handle_ = fd;
  return Outcome::kCreated;
}

NewFile::~NewFile() { close(); }

bool NewFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    // An interrupted write is retried; a short write advances the span and loops.
    if (written < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, so the loop cannot spin forever.
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

bool NewFile::close() {
  if (handle_ < 0) return true;
  const int fd = static_cast<int>(handle_);
  // handle_ is reset before close, so a second close or the destructor does nothing even when
  // close fails.
  handle_ = -1;
  return ::close(fd) == 0;
}

bool revealFile(const fs::path& file) {
  // ShowItems counts only when the D-Bus tool exits with 0.
  if (const auto call = showItemsCall(file); call && runAndWait(*call) == 0) return true;
  // No file manager answers on the session bus: open the folder instead.
  const auto opener = findProgram("xdg-open");
  if (!opener) return false;
  // xdg-open gets the file's folder, not the file, so the folder is shown rather than the file
  // opened.
  startHidden({*opener, {file.parent_path().string()}});
  return true;
}

// RAND_bytes returns 1 on success; the size is cast to int, the type its interface takes.
bool randomBytes(std::span<std::uint8_t> out) { return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1; }

}  // namespace velarin::platform
