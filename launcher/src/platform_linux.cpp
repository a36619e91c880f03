/*
 * Linux side of the platform layer. It finds programs by walking PATH and starts them through
 * posix_spawn with null standard streams and a new session. On top of that it starts browsers,
 * shows messages through zenity or kdialog with stderr as the fallback, and locates the home, data
 * and profile folders. spawn is the shared route: startHidden reaps its child on a detached
 * thread, while runAndWait blocks until the exit code arrives. Environment variables that are
 * empty count as unset.
 */
#include "platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

// The process environment, handed unchanged to each child that spawn starts.
extern char** environ;

namespace velarin::platform {
namespace {

namespace fs = std::filesystem;

// An empty value is treated like an unset one, so callers fall back to their defaults in both
// cases.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

std::vector<fs::path> searchPath() {
  std::vector<fs::path> folders;
  // An unset or empty PATH uses a fixed default list; an empty entry means the current folder, so
  // "a::b" gives a, ., b.
  const std::string path = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    // With no colon left, npos as the length takes the rest of the string.
    const std::string folder = path.substr(start, colon == std::string::npos ? colon : colon - start);
    folders.emplace_back(folder.empty() ? "." : folder);
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

bool isExecutableFile(const fs::path& path) {
  struct stat status {};
  // Needs a regular file (stat follows symlinks) that access lets this user execute; folders with
  // the execute bit are rejected.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<fs::path> findProgram(std::string_view name) {
  for (const fs::path& folder : searchPath()) {
    // The first match in PATH order wins.
    if (isExecutableFile(folder / name)) return folder / name;
  }
  return std::nullopt;
}

// Falls back to the current folder when HOME is unset or empty.
fs::path homeFolder() { return environment("HOME").value_or("."); }

// The child gets /dev/null for its standard streams and a session of its own, so it
// outlives the launcher and never writes into the launcher's terminal.
std::optional<pid_t> spawn(const Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // stdin is opened read-only, stdout and stderr write-only.
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  // argv[0] is the program path, followed by the arguments; strings owns the storage that argv
  // points into, so it must stay alive until posix_spawn returns.
  std::vector<std::string> strings{command.program.string()};
  strings.insert(strings.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn does not search PATH, so program must name the file by path.
  const int rc = posix_spawn(&pid, strings.front().c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // rc is an error number, not errno; any failure yields nullopt.
  if (rc != 0) return std::nullopt;
  return pid;
}

std::optional<int> runAndWait(const Command& command) {
  const auto pid = spawn(command);
  if (!pid) return std::nullopt;
  int status = 0;
  // A waitpid failure or a child killed by a signal also yields nullopt rather than a code.
  if (::waitpid(*pid, &status, 0) != *pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<Command> messageDialog(std::string_view caption, std::string_view text) {
  // zenity is preferred over kdialog; the result is nullopt when neither is on PATH.
  if (const auto zenity = findProgram("zenity")) {
    // --no-markup keeps zenity from reading the text as markup.
    return Command{*zenity, {"--info", "--no-markup", "--title=" + std::string(caption), "--text=" + std::string(text)}};
  }
  if (const auto kdialog = findProgram("kdialog")) {
    return Command{*kdialog, {"--title", std::string(caption), "--msgbox", std::string(text)}};
  }
  return std::nullopt;
}

}  // namespace

// Any existing entry counts, folders included; a stat failure of any kind reads as absent.
bool fileExists(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

void startHidden(const Command& command) {
  const auto pid = spawn(command);
  if (!pid) return;
  // Reaps the child whenever it ends, so it never lingers as a zombie.
  try {
    // If the thread cannot be created, the error is swallowed and the child keeps running.
    std::thread([pid = *pid] { ::waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
  }
}

void showMessage(std::string_view caption, std::string_view text) {
  const auto dialog = messageDialog(caption, text);
  // A dialog tool that cannot reach a display fails at once; the text then goes to stderr.
  const auto status = dialog ? runAndWait(*dialog) : std::nullopt;
  // Exit 0 and exit 1 both count as the dialog having been shown. Any other code, a signal, or no
  // tool at all falls through to stderr.
  if (status == 0 || status == 1) return;
  std::cerr << caption << ": " << text << '\n';
}

// Every PATH folder is tried for each name in turn, so the list is ordered by browser first and
// folder second; no entry is checked to exist.
std::vector<fs::path> browserCandidates() {
  std::vector<fs::path> candidates;
  for (const char* name : {"chromium", "google-chrome", "microsoft-edge"}) {
    for (const fs::path& folder : searchPath()) candidates.push_back(folder / name);
  }
  return candidates;
}

fs::path browserProfileFolder() {
  // XDG_DATA_HOME, else ~/.local/share, or ./.local/share when HOME is unset too.
  const fs::path dataHome = environment("XDG_DATA_HOME").value_or((homeFolder() / ".local" / "share").string());
  return dataHome / "Velarin" / "WebProfile";
}

Command defaultBrowserCommand(std::string_view url) {
  // The bare name is kept when xdg-open is not found on PATH.
  return Command{findProgram("xdg-open").value_or("xdg-open"), {std::string(url)}};
}

bool listenerReusesAddress() { return true; }

}  // namespace velarin::platform
