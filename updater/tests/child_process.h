// Programs that the updater's tests start: the updater itself and stand-ins for a running
// launcher. A child still running when its owner lets go of it is killed and waited for.
#pragma once

#include "test_files.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// posix_spawn is given the test's own environment through this variable.
extern char** environ;
#endif

namespace velarin::updater::test {

struct ChildOptions {
  fs::path workingFolder;  // empty: the test's own
  fs::path output;         // standard output goes to this file; empty: inherited
  fs::path errors;         // standard error likewise
};

#ifdef _WIN32

// The wide text is the native form of the path that pathFromText builds.
inline std::wstring wideOf(const std::string& utf8) { return pathFromText(utf8).native(); }

// The command-line rule that CommandLineToArgvW and the C run-time undo.
inline std::wstring quoted(const std::wstring& word) {
  // A word with no space, tab or quote passes as it is; an empty word is quoted so that it still
  // counts as an argument.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled only before a quote, plus one more to escape the quote: in a\"b the
    // single backslash becomes three.
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

class Child {
 public:
  static std::unique_ptr<Child> start(const std::vector<std::string>& words, const ChildOptions& options = {}) {
    std::wstring commandLine;
    for (const auto& word : words) commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wideOf(word));
    // The handles are made inheritable, and CreateProcessW is called with inheritance on, so that
    // the child gets the redirected files.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto openFor = [&](const fs::path& path, bool reading) -> HANDLE {
      // An empty path gives the parent's own standard handle.
      if (path.empty()) return ::GetStdHandle(reading ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
      return ::CreateFileW(path.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Standard input always comes from NUL, so the child never waits for console input.
    startup.hStdInput = openFor(L"NUL", true);
    startup.hStdOutput = openFor(options.output, false);
    // Standard error is chosen here because openFor with an empty path would return standard
    // output.
    startup.hStdError = options.errors.empty() ? ::GetStdHandle(STD_ERROR_HANDLE) : openFor(options.errors, false);
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(
        nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
        options.workingFolder.empty() ? nullptr : options.workingFolder.c_str(), &startup, &process);
    ::CloseHandle(startup.hStdInput);
    if (!options.output.empty()) ::CloseHandle(startup.hStdOutput);
    if (!options.errors.empty()) ::CloseHandle(startup.hStdError);
    if (!started) return nullptr;
    ::CloseHandle(process.hThread);
    return std::unique_ptr<Child>(new Child(process.hProcess));
  }

  ~Child() {
    // The child is terminated and then waited for, so the destructor returns only once the child
    // has ended.
    if (running()) ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
  }

  // A zero timeout only polls, and WAIT_TIMEOUT means the child has not ended yet.
  bool running() { return ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

  int exitCode() {
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

  // The updater terminates a copy with exit code 0, which the stand-in never ends with itself.
  bool endedByUpdater() { return exitCode() == 0; }

 private:
  explicit Child(HANDLE process) : process_(process) {}
  HANDLE process_;
};

// Programs of the build sit beside the test; it is given their names.
inline fs::path program(const char* name) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small the returned length equals its size, so the buffer is doubled
    // until the length fits below it.
    const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  return fs::path(self).parent_path() / name;
}

#else

class Child {
 public:
  static std::unique_ptr<Child> start(const std::vector<std::string>& words, const ChildOptions& options = {}) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!options.output.empty())
      ::posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!options.errors.empty())
      ::posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!options.workingFolder.empty())
      ::posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is used as the path of the program, with no PATH search, so the first word has to be
    // a path.
    const int started = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return nullptr;
    return std::unique_ptr<Child>(new Child(pid));
  }

  ~Child() {
    // The wait after SIGKILL reaps the child, so no zombie is left behind.
    if (running()) ::kill(pid_, SIGKILL);
    wait();
  }

  bool running() {
    // Once a status is stored the child has been reaped, and asking waitpid again would fail.
    if (status_) return false;
    int status = 0;
    // WNOHANG returns 0 while the child runs, and any answer other than the pid is taken as still
    // running.
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    status_ = status;
    return false;
  }

  // -1 when a signal ended it.
  int exitCode() {
    const int status = wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The updater ends a copy with SIGKILL.
  bool endedByUpdater() {
    const int status = wait();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  explicit Child(pid_t pid) : pid_(pid) {}

  int wait() {
    // The wait blocks only the first time; later calls return the stored status.
    if (!status_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = status;
    }
    return *status_;
  }

  pid_t pid_;
  std::optional<int> status_;
};

// On these systems the name given is used as the program's path, unchanged.
inline fs::path program(const char* path) { return path; }

#endif

}  // namespace velarin::updater::test
