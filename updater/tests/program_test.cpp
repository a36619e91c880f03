// The real updater program, run as its callers run it, against real files and a real
// running copy: the running_copy program copied into a temporary folder under the
// launcher's name.
#include "test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>

extern char** environ;

namespace velarin::updater {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::bytesOf;
using test::readBytes;
using test::TempFolder;
using test::temporaryFilesIn;
using test::writeBytes;

const std::string kReplaced = "Executable replaced and verified.\n";

struct Finished {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

std::string readText(const fs::path& path) {
  const auto bytes = readBytes(path);
  return {bytes.begin(), bytes.end()};
}

class UpdaterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app);
    fs::create_directories(logs);
    Bytes bytes = readBytes(RUNNING_COPY_PROGRAM);
    oldBytes = bytes;
    bytes.insert(bytes.end(), {'n', 'e', 'w'});  // still a runnable program, but a different file
    payloadBytes = bytes;
    writeBytes(payload, payloadBytes);
  }

  void TearDown() override {
    for (const pid_t pid : unreaped_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    for (const auto& item : fs::recursive_directory_iterator(temp.path())) {
      if (!item.is_directory()) continue;
      EXPECT_EQ(temporaryFilesIn(item.path()), std::vector<std::string>{}) << item.path();
    }
  }

  // Runs the updater with standard output and standard error caught in files.
  Finished runUpdater(const std::vector<std::string>& arguments, const fs::path& workingFolder = {}) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingFolder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<std::string> words{UPDATER_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_t pid = 0;
    const int started = spawn(pid, words, &actions);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start the updater");
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(logs / "stdout"), readText(logs / "stderr")};
  }

  // Starts the program at `path`; it is killed at the end of the test if still running.
  pid_t start(const fs::path& path) {
    pid_t pid = 0;
    if (spawn(pid, {path.string()}, nullptr) != 0) return -1;
    unreaped_.insert(pid);
    return pid;
  }

  pid_t startCopy(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(RUNNING_COPY_PROGRAM, path, fs::copy_options::overwrite_existing);
    return start(path);
  }

  bool isRunning(pid_t pid) {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) return true;
    unreaped_.erase(pid);
    return false;
  }

  // Waits for the process to end and tells the signal that ended it (0 for a normal exit).
  int endingSignal(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    unreaped_.erase(pid);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  TempFolder temp;
  const fs::path app = temp.path() / "app";
  const fs::path logs = temp.path() / "logs";
  const fs::path payload = temp.path() / "payload";
  const fs::path target = app / "Velarin";
  Bytes oldBytes;
  Bytes payloadBytes;

 private:
  static int spawn(pid_t& pid, const std::vector<std::string>& words, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    return ::posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ);
  }

  std::set<pid_t> unreaped_;
};

struct ArgumentsCase {
  std::string name;
  std::vector<std::string> words;  // {payload}, {target} and {app} stand for the fixture's paths
};

class ArgumentErrors : public UpdaterProgram, public ::testing::WithParamInterface<ArgumentsCase> {
 protected:
  std::vector<std::string> arguments() const {
    std::vector<std::string> result;
    for (std::string word : GetParam().words) {
      for (const auto& [name, path] : {std::pair{"{payload}", payload}, {"{target}", target}, {"{app}", app}}) {
        if (const auto at = word.find(name); at != std::string::npos)
          word.replace(at, std::string(name).size(), path.string());
      }
      result.push_back(word);
    }
    return result;
  }
};

TEST_P(ArgumentErrors, ExitWith20AndSayNothing) {
  const auto run = runUpdater(arguments());
  EXPECT_EQ(run.exitCode, 20);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(fs::is_empty(app));
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors,
                         ::testing::Values(ArgumentsCase{"None", {}}, ArgumentsCase{"Two", {"{payload}", "{target}"}},
                                           ArgumentsCase{"Four", {"{payload}", "{target}", "check", "close"}},
                                           ArgumentsCase{"ModeNotLowerCase", {"{payload}", "{target}", "Check"}},
                                           ArgumentsCase{"WindowsName", {"{payload}", "{app}/Velarin.exe", "check"}},
                                           ArgumentsCase{"OtherName", {"{payload}", "{app}/Velarin-old", "close"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UpdaterProgram, PlacesAFirstExecutableThatRuns) {
  const fs::path fresh = temp.path() / "new" / "folder" / "velarin";
  const auto run = runUpdater({payload.string(), fresh.string(), "check"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readBytes(fresh), payloadBytes);
  EXPECT_FALSE(fs::exists(fresh.string() + ".previous"));
  EXPECT_GT(start(fresh), 0) << "the new executable must be runnable";
}

TEST_F(UpdaterProgram, ReportsABadPayloadAndKeepsTheTarget) {
  writeBytes(target, oldBytes);
  writeBytes(temp.path() / "text", Bytes(100, 'x'));
  const fs::path missing = temp.path() / "missing";
  // A pipe that nobody writes to would block a reader for ever; a device would never end.
  const fs::path pipe = temp.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::pair<fs::path, std::string>> cases{
      {temp.path() / "text", "invalid executable payload\n"},
      {missing, "open " + missing.string() + ": No such file or directory\n"},
      {pipe, "read " + pipe.string() + ": not a regular file\n"},
      {"/dev/zero", "read /dev/zero: not a regular file\n"}};
  for (const auto& [bad, message] : cases) {
    const auto run = runUpdater({bad.string(), target.string(), "close"});
    EXPECT_EQ(run.exitCode, 20);
    EXPECT_EQ(run.output, message);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(readBytes(target), oldBytes);
  }
}

// An update killed on the way leaves its temporary file; the next update clears those of
// ours that are over a minute old and nothing else.
TEST_F(UpdaterProgram, ClearsTemporaryFilesThatAKilledUpdateLeftBehind) {
  writeBytes(target, oldBytes);
  const auto placeAged = [&](const std::string& name, std::chrono::seconds age) {
    writeBytes(app / name, Bytes(10, 'x'));
    fs::last_write_time(app / name, fs::file_time_type::clock::now() - age);
  };
  placeAged(".velarin-update-1234567", std::chrono::seconds(120));
  placeAged(".velarin-update-7654321", std::chrono::seconds(5));
  placeAged(".velarin-update-notes", std::chrono::seconds(120));
  placeAged("notes.txt", std::chrono::seconds(120));
  const auto run = runUpdater({payload.string(), target.string(), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(fs::exists(app / ".velarin-update-1234567"));
  for (const char* kept : {".velarin-update-7654321", ".velarin-update-notes", "notes.txt"}) {
    EXPECT_TRUE(fs::exists(app / kept)) << kept;
    fs::remove(app / kept);  // the fixture checks that no temporary is left
  }
}

struct SpellingCase {
  std::string name;
  std::string target;  // relative to the temporary folder, where the updater runs
};

// Ways to name the path the running copy was started from.
class CheckWhileRunning : public UpdaterProgram, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(CheckWhileRunning, ExitsWith10AndChangesNothing) {
  fs::create_directory_symlink(app, temp.path() / "link");
  const pid_t copy = startCopy(target);
  ASSERT_GT(copy, 0);
  const auto run = runUpdater({payload.string(), GetParam().target, "check"}, temp.path());
  EXPECT_EQ(run.exitCode, 10);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(isRunning(copy));
  EXPECT_EQ(readBytes(target), oldBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Spellings, CheckWhileRunning,
                         ::testing::Values(SpellingCase{"AsStarted", "app/Velarin"},
                                           SpellingCase{"Unclean", "./app/../app//Velarin"},
                                           SpellingCase{"ThroughALink", "link/Velarin"}),
                         [](const auto& info) { return info.param.name; });

// The system keeps a copy running after its file is replaced; it still runs from the target.
TEST_F(UpdaterProgram, CheckCountsACopyWhoseFileWasReplacedMeanwhile) {
  const pid_t copy = startCopy(target);
  ASSERT_GT(copy, 0);
  fs::remove(target);
  writeBytes(target, oldBytes);
  const auto run = runUpdater({payload.string(), target.string(), "check"});
  EXPECT_EQ(run.exitCode, 10);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(UpdaterProgram, CloseTerminatesTheCopyThenReplacesIt) {
  const pid_t copy = startCopy(target);
  ASSERT_GT(copy, 0);
  const auto run = runUpdater({payload.string(), target.string(), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(endingSignal(copy), SIGKILL);
  EXPECT_EQ(readBytes(target), payloadBytes);
  EXPECT_FALSE(fs::exists(target.string() + ".previous"));
}

// File names here are case-sensitive: a path in another case is another file, and the copy
// running from the target's spelling is another program, left running.
TEST_F(UpdaterProgram, ACopyRunningFromAPathThatDiffersOnlyInCaseIsUntouched) {
  const pid_t copy = startCopy(target);
  ASSERT_GT(copy, 0);
  const fs::path otherCase = app / "VELARIN";
  const auto run = runUpdater({payload.string(), otherCase.string(), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_TRUE(isRunning(copy));
  EXPECT_EQ(readBytes(otherCase), payloadBytes);
  EXPECT_EQ(readBytes(target), oldBytes);
}

class CopyElsewhere : public UpdaterProgram, public ::testing::WithParamInterface<std::string> {};

TEST_P(CopyElsewhere, IsUntouchedAndTheReplacementGoesAhead) {
  writeBytes(target, oldBytes);
  const fs::path other = temp.path() / "other" / "Velarin";
  const pid_t copy = startCopy(other);
  ASSERT_GT(copy, 0);
  const auto run = runUpdater({payload.string(), target.string(), GetParam()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(isRunning(copy));
  EXPECT_EQ(readBytes(target), payloadBytes);
  EXPECT_EQ(readBytes(other), oldBytes);
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyElsewhere, ::testing::Values("check", "close"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace velarin::updater
