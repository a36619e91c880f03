// The real updater program, run as its callers run it, against real files and a real
// running copy: the running_copy program copied into a temporary folder under the
// launcher's name.
#include "child_process.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velarin::updater {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::bytesOf;
using test::Child;
using test::readBytes;
using test::TempFolder;
using test::temporaryFilesIn;
using test::text;
using test::writeBytes;

const std::string kReplaced = "Executable replaced and verified.\n";

#ifdef _WIN32
const std::string kLauncher = "Velarin.exe";
const std::string kOtherSystemsLauncher = "Velarin";
const std::string kSuffix = ".exe";
#else
const std::string kLauncher = "Velarin";
const std::string kOtherSystemsLauncher = "Velarin.exe";
const std::string kSuffix = "";
#endif

std::string lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

#ifdef _WIN32
std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}
#endif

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
    Bytes bytes = readBytes(runningCopyProgram);
    oldBytes = bytes;
    bytes.insert(bytes.end(), {'n', 'e', 'w'});  // still a runnable program, but a different file
    payloadBytes = bytes;
    writeBytes(payload, payloadBytes);
  }

  void TearDown() override {
    children_.clear();  // kills what still runs
    for (const auto& item : fs::recursive_directory_iterator(temp.path())) {
      if (!item.is_directory()) continue;
      EXPECT_EQ(temporaryFilesIn(item.path()), std::vector<std::string>{}) << text(item.path());
    }
  }

  // Runs the updater with standard output and standard error caught in files.
  Finished runUpdater(const std::vector<std::string>& arguments, const fs::path& workingFolder = {}) {
    std::vector<std::string> words{text(updaterProgram)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto updater = Child::start(words, {workingFolder, logs / "stdout", logs / "stderr"});
    if (!updater) throw std::runtime_error("cannot start the updater");
    const int exitCode = updater->exitCode();
    return {exitCode, readText(logs / "stdout"), readText(logs / "stderr")};
  }

  // Starts the program at `path`; it is killed at the end of the test if still running.
  Child* start(const fs::path& path) {
    auto child = Child::start({text(path)});
    if (!child) return nullptr;
    children_.push_back(std::move(child));
    return children_.back().get();
  }

  Child* startCopy(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(runningCopyProgram, path, fs::copy_options::overwrite_existing);
    return start(path);
  }

  const fs::path updaterProgram = test::program(UPDATER_PROGRAM);
  const fs::path runningCopyProgram = test::program(RUNNING_COPY_PROGRAM);
  TempFolder temp;
  const fs::path app = temp.path() / "app";
  const fs::path logs = temp.path() / "logs";
  const fs::path payload = temp.path() / "payload";
  const fs::path target = app / kLauncher;
  Bytes oldBytes;
  Bytes payloadBytes;

 private:
  std::vector<std::unique_ptr<Child>> children_;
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
          word.replace(at, std::string(name).size(), text(path));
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
                                           ArgumentsCase{"OtherSystemsName", {"{payload}", "{app}/" + kOtherSystemsLauncher, "check"}},
                                           ArgumentsCase{"OtherName", {"{payload}", "{app}/Velarin-old" + kSuffix, "close"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UpdaterProgram, PlacesAFirstExecutableThatRuns) {
  const fs::path fresh = temp.path() / "new" / "folder" / lower(kLauncher);
  const auto run = runUpdater({text(payload), text(fresh), "check"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readBytes(fresh), payloadBytes);
  EXPECT_FALSE(fs::exists(text(fresh) + ".previous"));
  EXPECT_NE(start(fresh), nullptr) << "the new executable must be runnable";
}

TEST_F(UpdaterProgram, ReportsABadPayloadAndKeepsTheTarget) {
  writeBytes(target, oldBytes);
  writeBytes(temp.path() / "text", Bytes(100, 'x'));
  const fs::path missing = temp.path() / "missing";
  // Each with the start of its message: the system's own text follows "open ...: ".
  std::vector<std::pair<fs::path, std::string>> cases{{temp.path() / "text", "invalid executable payload\n"}};
#ifdef _WIN32
  cases.emplace_back(missing, "open " + text(missing) + ": ");
  // A device would never end.
  cases.emplace_back("NUL", "read NUL: not a regular file\n");
#else
  cases.emplace_back(missing, "open " + text(missing) + ": No such file or directory\n");
  // A pipe that nobody writes to would block a reader for ever; a device would never end.
  const fs::path pipe = temp.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  cases.emplace_back(pipe, "read " + pipe.string() + ": not a regular file\n");
  cases.emplace_back("/dev/zero", "read /dev/zero: not a regular file\n");
#endif
  for (const auto& [bad, message] : cases) {
    const auto run = runUpdater({text(bad), text(target), "close"});
    EXPECT_EQ(run.exitCode, 20);
    EXPECT_TRUE(run.output.starts_with(message) && run.output.ends_with("\n")) << run.output;
    if (message.ends_with("\n")) {
      EXPECT_EQ(run.output, message);
    }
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
  placeAged(".velarin-update-1234567" + kSuffix, std::chrono::seconds(120));
  placeAged(".velarin-update-7654321" + kSuffix, std::chrono::seconds(5));
  placeAged(".velarin-update-notes" + kSuffix, std::chrono::seconds(120));
  placeAged("notes.txt", std::chrono::seconds(120));
  const auto run = runUpdater({text(payload), text(target), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(fs::exists(app / (".velarin-update-1234567" + kSuffix)));
  for (const std::string& kept : {".velarin-update-7654321" + kSuffix, ".velarin-update-notes" + kSuffix,
                                 std::string("notes.txt")}) {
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
  std::string why;
  if (!test::makeFolderLink(app, temp.path() / "link", why) && GetParam().name == "ThroughALink") {
#ifdef _WIN32
    GTEST_SKIP() << "no symbolic link can be made here: " << why;
#else
    FAIL() << why;
#endif
  }
  Child* copy = startCopy(target);
  ASSERT_NE(copy, nullptr);
  const auto run = runUpdater({text(payload), GetParam().target, "check"}, temp.path());
  EXPECT_EQ(run.exitCode, 10);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(copy->running());
  EXPECT_EQ(readBytes(target), oldBytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1);
}

const std::vector<SpellingCase> kSpellings{
    {"AsStarted", "app/" + kLauncher},
    {"Unclean", "./app/../app//" + kLauncher},
    {"ThroughALink", "link/" + kLauncher},
#ifdef _WIN32
    // Windows names the same file in any case and with either separator.
    {"InAnotherCase", "APP/" + upper(kLauncher)},
    {"WithBackslashes", ".\\app\\" + kLauncher},
#endif
};

INSTANTIATE_TEST_SUITE_P(Spellings, CheckWhileRunning, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) { return info.param.name; });

// The system keeps a copy running after its file is replaced; it still runs from the target.
TEST_F(UpdaterProgram, CheckCountsACopyWhoseFileWasReplacedMeanwhile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not let the file of a running program be deleted";
#endif
  Child* copy = startCopy(target);
  ASSERT_NE(copy, nullptr);
  fs::remove(target);
  writeBytes(target, oldBytes);
  const auto run = runUpdater({text(payload), text(target), "check"});
  EXPECT_EQ(run.exitCode, 10);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(UpdaterProgram, CloseTerminatesTheCopyThenReplacesIt) {
  Child* copy = startCopy(target);
  ASSERT_NE(copy, nullptr);
  const auto run = runUpdater({text(payload), text(target), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(copy->endedByUpdater());
  EXPECT_EQ(readBytes(target), payloadBytes);
  EXPECT_FALSE(fs::exists(text(target) + ".previous"));
}

#ifdef _WIN32
// Windows compares names without regard to case: the target in another case is the file
// the copy runs from, so the copy counts and is closed.
TEST_F(UpdaterProgram, ACopyRunningFromAPathThatDiffersOnlyInCaseIsTheTarget) {
  Child* copy = startCopy(target);
  ASSERT_NE(copy, nullptr);
  const fs::path otherCase = temp.path() / "APP" / upper(kLauncher);
  EXPECT_EQ(runUpdater({text(payload), text(otherCase), "check"}).exitCode, 10);
  EXPECT_TRUE(copy->running());
  const auto run = runUpdater({text(payload), text(otherCase), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_TRUE(copy->endedByUpdater());
  EXPECT_EQ(readBytes(target), payloadBytes);
}
#else
// File names here are case-sensitive: a path in another case is another file, and the copy
// running from the target's spelling is another program, left running.
TEST_F(UpdaterProgram, ACopyRunningFromAPathThatDiffersOnlyInCaseIsUntouched) {
  Child* copy = startCopy(target);
  ASSERT_NE(copy, nullptr);
  const fs::path otherCase = app / "VELARIN";
  const auto run = runUpdater({text(payload), text(otherCase), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_TRUE(copy->running());
  EXPECT_EQ(readBytes(otherCase), payloadBytes);
  EXPECT_EQ(readBytes(target), oldBytes);
}
#endif

// A user «Звонарь» updating from «Загрузки»: every path of the run is outside ASCII.
TEST_F(UpdaterProgram, ReplacesARunningCopyInACyrillicFolder) {
  const fs::path home = temp.path() / u8"Звонарь";
  const fs::path cyrillicTarget = home / u8"Программы" / u8"Звонница" / kLauncher;
  const fs::path cyrillicPayload = home / u8"Загрузки" / test::pathFromText("Веларин-новый" + kSuffix);
  fs::create_directories(cyrillicPayload.parent_path());
  writeBytes(cyrillicPayload, payloadBytes);
  Child* copy = startCopy(cyrillicTarget);
  ASSERT_NE(copy, nullptr);

  const auto check = runUpdater({text(cyrillicPayload), text(cyrillicTarget), "check"});
  EXPECT_EQ(check.exitCode, 10);
  EXPECT_TRUE(copy->running());

  const auto run = runUpdater({text(cyrillicPayload), text(cyrillicTarget), "close"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(copy->endedByUpdater());
  EXPECT_EQ(readBytes(cyrillicTarget), payloadBytes);
  EXPECT_FALSE(fs::exists(text(cyrillicTarget) + ".previous"));
}

// Messages name the paths as they are, in UTF-8.
TEST_F(UpdaterProgram, NamesACyrillicPathInItsMessage) {
  const fs::path missing = temp.path() / u8"Загрузки" / u8"нет такого";
  const auto run = runUpdater({text(missing), text(target), "check"});
  EXPECT_EQ(run.exitCode, 20);
  EXPECT_TRUE(run.output.starts_with("open " + text(missing) + ": ")) << run.output;
}

class CopyElsewhere : public UpdaterProgram, public ::testing::WithParamInterface<std::string> {};

TEST_P(CopyElsewhere, IsUntouchedAndTheReplacementGoesAhead) {
  writeBytes(target, oldBytes);
  const fs::path other = temp.path() / "other" / kLauncher;
  Child* copy = startCopy(other);
  ASSERT_NE(copy, nullptr);
  const auto run = runUpdater({text(payload), text(target), GetParam()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kReplaced);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(copy->running());
  EXPECT_EQ(readBytes(target), payloadBytes);
  EXPECT_EQ(readBytes(other), oldBytes);
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyElsewhere, ::testing::Values("check", "close"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace velarin::updater
