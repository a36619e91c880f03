/*
 * Tests installExecutable, which writes a payload into a temporary file beside the target, reads
 * it back to verify it, moves the old executable to its backup path, renames the temporary into
 * the target, and then removes the backup. Tests pass their own rename and read-back functions to
 * record calls or force failures. A step hook lets a forked child, or a separate program on
 * Windows, die at a chosen step, so that the state left behind can be checked. The fixture's
 * teardown checks that no temporary file is left in the target folder. The last table checks which
 * leftover names count as stale.
 */
#include "transaction.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#ifdef _WIN32
#include "child_process.h"

// What killed_update ends with when it kills itself.
constexpr int kKilledExitCode = 9;
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velarin::updater {
namespace {

using test::bytesOf;
using test::readBytes;
using test::TempFolder;
using test::temporaryFilesIn;
using test::writeBytes;

// The signature comes first and `fill` pads it out to `size` bytes, so executable(64) is 64 bytes
// that begin with the signature.
Bytes executable(std::size_t size, char fill = 'n') {
  Bytes bytes(platform::kExecutableMagic.begin(), platform::kExecutableMagic.end());
  bytes.resize(size, static_cast<std::uint8_t>(fill));
  return bytes;
}

// The system's own text differs between Windows versions (and wine); there only the
// operation and the path before it are checked.
void expectSystemFailure(const Error& error, const std::string& operationAndPath, const std::string& linuxText) {
  // A fatal failure here returns from this helper only, so the caller's later checks still run.
  ASSERT_TRUE(error.has_value());
#ifdef _WIN32
  (void)linuxText;
  // Requires at least one character of system text after ": ", not just the prefix.
  EXPECT_TRUE(error->starts_with(operationAndPath + ": ") && error->size() > operationAndPath.size() + 2) << *error;
#else
  EXPECT_EQ(*error, operationAndPath + ": " + linuxText);
#endif
}

// The two differ in both size and fill, so any comparison tells the new file from the old.
const Bytes kNewBytes = executable(200, 'n');
const Bytes kOldBytes = executable(100, 'o');

class InstallExecutable : public ::testing::Test {
 protected:
  // Every install, whether it succeeds or fails, must remove its own temporary file.
  void TearDown() override { EXPECT_EQ(temporaryFilesIn(folder), std::vector<std::string>{}); }

  // By default the real rename and read-back are used; tests pass lambdas instead to watch them or
  // make them fail.
  Error install(const Rename& rename = platform::renameReplacing, const FileReader& readBack = platform::readFile) {
    return installExecutable(payload, target, rename, readBack);
  }

  TempFolder temp;
  const fs::path folder = temp.path() / "app";
  const fs::path payload = temp.path() / "payload";
  const fs::path target = folder / std::string(platform::kLauncherName);
  const fs::path backup = backupPath(target);

  // Only the payload and an empty folder exist at the start; tests that need an old executable or
  // a backup write them.
  void SetUp() override {
    writeBytes(payload, kNewBytes);
    fs::create_directory(folder);
  }
};

// Long enough, but made for the other system.
Bytes otherSystemsExecutable() {
#ifdef _WIN32
  // Only the signature is wrong: at 64 bytes the length passes, since the shortest accepted
  // payload is 64 bytes.
  const std::string_view magic{"\x7f" "ELF", 4};
#else
  const std::string_view magic = "MZ";
#endif
  // Signature bytes overwrite the start of 64 filler bytes.
  Bytes bytes(64, 'n');
  std::copy(magic.begin(), magic.end(), bytes.begin());
  return bytes;
}

struct PayloadCase {
  std::string name;
  Bytes payload;
  bool valid;
};

class PayloadCheck : public InstallExecutable, public ::testing::WithParamInterface<PayloadCase> {};

// A valid payload must land byte for byte. An invalid one returns the fixed message and leaves the
// old target as it was.
TEST_P(PayloadCheck, RefusesWhatCannotBeAnExecutable) {
  writeBytes(payload, GetParam().payload);
  writeBytes(target, kOldBytes);
  const auto error = install();
  if (GetParam().valid) {
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(readBytes(target), GetParam().payload);
  } else {
    EXPECT_EQ(error, "invalid executable payload");
    EXPECT_EQ(readBytes(target), kOldBytes);
  }
}

// Length limits: 64 bytes pass and 63 fail. The empty file fails. The two signature rows keep the
// length at 64, so only the signature decides.
INSTANTIATE_TEST_SUITE_P(Cases, PayloadCheck,
                         ::testing::Values(PayloadCase{"SmallestExecutable", executable(64), true},
                                           PayloadCase{"OneByteTooShort", executable(63), false},
                                           PayloadCase{"Empty", {}, false},
                                           PayloadCase{"OtherSystemsSignature", otherSystemsExecutable(), false},
                                           PayloadCase{"SignatureOffByOneByte",
                                                       [] {
                                                         Bytes bytes = executable(64);
                                                         // Changes only the signature's last byte, so only a
                                                         // check over the whole signature rejects it.
                                                         bytes[platform::kExecutableMagic.size() - 1] = 'G';
                                                         return bytes;
                                                       }(),
                                                       false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(InstallExecutable, ReportsAMissingPayloadAsTheSystemDoes) {
  fs::remove(payload);
  // The error names the operation and the path, then the system's own text.
  expectSystemFailure(install(), "open " + test::text(payload), "No such file or directory");
}

TEST_F(InstallExecutable, PlacesTheFirstExecutableAndLeavesAnOldBackupAlone) {
  // With no target there is nothing to move aside, so a backup already there must be neither
  // replaced nor removed.
  writeBytes(backup, bytesOf("kept"));
  EXPECT_EQ(install(), std::nullopt);
  EXPECT_EQ(readBytes(target), kNewBytes);
  EXPECT_EQ(readBytes(backup), bytesOf("kept"));
  // The placed file must carry the owner's execute permission.
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(InstallExecutable, CreatesMissingFolders) {
  const fs::path nested = folder / "new" / "sub" / target.filename();
  EXPECT_EQ(installExecutable(payload, nested, platform::renameReplacing), std::nullopt);
  EXPECT_EQ(readBytes(nested), kNewBytes);
}

TEST_F(InstallExecutable, ReportsAFileWhereAFolderShouldBe) {
  // A plain file named "new" stands where a folder must be created, so the error names mkdir on
  // that path.
  writeBytes(folder / "new", {});
  expectSystemFailure(installExecutable(payload, folder / "new" / target.filename(), platform::renameReplacing),
                      "mkdir " + test::text(folder / "new"), "Not a directory");
}

TEST_F(InstallExecutable, ReplacesAStaleBackupAndRemovesItAfterTheSwap) {
  writeBytes(target, kOldBytes);
  writeBytes(backup, bytesOf("stale"));
  std::vector<std::pair<fs::path, fs::path>> renames;
  const auto recording = [&](const fs::path& from, const fs::path& to) {
    // Runs before the real rename, so it sees the file being moved aside, which must still hold
    // the old executable.
    if (from == target) {
      EXPECT_EQ(readBytes(from), kOldBytes);
    }
    renames.emplace_back(from, to);
    return platform::renameReplacing(from, to);
  };
  // Exactly two renames are expected, so the stale backup has to be removed, not renamed away,
  // before the old executable takes its name.
  EXPECT_EQ(install(recording), std::nullopt);
  EXPECT_EQ(readBytes(target), kNewBytes);
  EXPECT_FALSE(fs::exists(backup));
  ASSERT_EQ(renames.size(), 2u);
  EXPECT_EQ(renames[0], std::pair(target, backup));
  // The source of the swap is the temporary, whose name is not fixed, so only the destination is
  // compared.
  EXPECT_EQ(renames[1].second, target);
}

// A stale backup that cannot be removed (here a folder with something in it) stops the
// update before anything is moved: the old executable stays where it is.
TEST_F(InstallExecutable, StopsWhenAStaleBackupCannotBeRemoved) {
  writeBytes(target, kOldBytes);
  // A folder with a file in it cannot be removed as the backup, so the update must stop before its
  // first rename.
  fs::create_directory(backup);
  writeBytes(backup / "inside", bytesOf("x"));
  expectSystemFailure(install(), "remove " + test::text(backup), "Is a directory");
  EXPECT_EQ(readBytes(target), kOldBytes);
}

TEST_F(InstallExecutable, RefusesACopyThatDoesNotReadBackTheSame) {
  writeBytes(target, kOldBytes);
  // Reads the real file, then flips the lowest bit of its last byte: the read succeeds, but the
  // contents differ from the payload by one bit.
  const auto corrupting = [](const fs::path& path, Bytes& contents) {
    const auto error = platform::readFile(path, contents);
    contents.back() ^= 1;
    return error;
  };
  EXPECT_EQ(install(platform::renameReplacing, corrupting), "payload verification failed");
  EXPECT_EQ(readBytes(target), kOldBytes);
  // Verification comes before the old executable is moved, so no backup was made.
  EXPECT_FALSE(fs::exists(backup));
}

TEST_F(InstallExecutable, ReturnsAFailedReadBack) {
  // A failed read-back is returned unchanged; since no target existed before, none may exist
  // after.
  const auto failing = [](const fs::path&, Bytes&) -> Error { return "read: Input/output error"; };
  EXPECT_EQ(install(platform::renameReplacing, failing), "read: Input/output error");
  EXPECT_FALSE(fs::exists(target));
}

// Which renames fail, counted from 1 in the order the transaction asks for them.
struct RenameFailureCase {
  // Fields of one row, described here: the row's name; whether a target exists first; which rename
  // calls fail; the expected message; and the expected target and backup contents, where nullopt
  // means the file must not exist.
  std::string name;
  bool oldExecutable;
  std::set<int> failingCalls;
  std::string error;  // with BACKUP standing for the backup path
  std::optional<Bytes> targetAfter;
  std::optional<Bytes> backupAfter;
};

class FailingRename : public InstallExecutable, public ::testing::WithParamInterface<RenameFailureCase> {};

TEST_P(FailingRename, KeepsTheOldExecutable) {
  const auto& row = GetParam();
  if (row.oldExecutable) writeBytes(target, kOldBytes);
  int calls = 0;
  // Call 1 moves the old executable aside, call 2 swaps the temporary in and call 3 puts the old
  // one back. With no old executable, call 1 is the swap. Refused calls return "refused N".
  const auto rename = [&](const fs::path& from, const fs::path& to) -> Error {
    ++calls;
    if (row.failingCalls.contains(calls)) return "refused " + std::to_string(calls);
    return platform::renameReplacing(from, to);
  };
  std::string expected = row.error;
  // "BACKUP" is six characters, replaced by the real backup path.
  if (const auto at = expected.find("BACKUP"); at != std::string::npos) expected.replace(at, 6, test::text(backup));

  EXPECT_EQ(install(rename), expected);
  EXPECT_EQ(fs::exists(target) ? std::optional(readBytes(target)) : std::nullopt, row.targetAfter);
  EXPECT_EQ(fs::exists(backup) ? std::optional(readBytes(backup)) : std::nullopt, row.backupAfter);
}

// When both the swap and the restore fail, the target is gone and the old bytes survive only at
// the backup path, which the message names.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingRename,
    ::testing::Values(
        RenameFailureCase{
            "OldCannotBeMoved", true, {1}, "old executable could not be moved: refused 1", kOldBytes, std::nullopt},
        RenameFailureCase{"SwapFailsAndOldIsRestored",
                          true,
                          {2},
                          "update failed; previous executable restored: refused 2",
                          kOldBytes,
                          std::nullopt},
        RenameFailureCase{"SwapAndRestoreFail",
                          true,
                          {2, 3},
                          "update failed (refused 2); old executable is preserved at BACKUP (refused 3)",
                          std::nullopt,
                          kOldBytes},
        RenameFailureCase{
            "SwapFailsWithNothingToRestore", false, {1}, "update failed: refused 1", std::nullopt, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// An update killed (SIGKILL) just before a step. The fixture starts with the old executable and
// a backup left by an earlier run.
struct KilledCase {
  std::string name;
  Step step;
  // A refused swap leads to the restore step, the only way the kill can come there.
  bool swapRefused;  // the swap fails, so the kill comes while the old executable is put back
  std::optional<Bytes> targetAfter;
  std::optional<Bytes> backupAfter;
  bool temporaryLeft;
};

// Differs from both executables, so a row can tell which file ended up at the backup path.
const Bytes kStaleBackup = bytesOf("stale backup");

class KilledUpdate : public InstallExecutable, public ::testing::WithParamInterface<KilledCase> {
 protected:
  // Each row starts from the old target and a stale backup, so its expected contents show which of
  // the two survived the kill.
  void SetUp() override {
    InstallExecutable::SetUp();
    writeBytes(target, kOldBytes);
    writeBytes(backup, kStaleBackup);
  }

  // Runs the update in a child that kills itself when it reaches `stop`; true when it died so.
  // With `swapRefused` the swap fails, so the kill comes while the old executable is put back.
  bool killedAt(Step stop, bool swapRefused) {
#ifdef _WIN32
    // On Windows the update runs in a separate program, given the step as a number and whether to
    // refuse the swap; it counts as killed only with kKilledExitCode.
    const auto child = test::Child::start({test::text(test::program(KILLED_UPDATE_PROGRAM)), test::text(payload),
                                           test::text(target), std::to_string(static_cast<int>(stop)),
                                           swapRefused ? "refuse-swap" : "swap"});
    return child && child->exitCode() == kKilledExitCode;
#else
    // Refuses any rename into the target that does not come from the backup, so the swap fails but
    // putting the old executable back still works.
    const auto refusingSwap = [&](const fs::path& from, const fs::path& to) -> Error {
      if (from != backup && to == target) return "refused";
      return platform::renameReplacing(from, to);
    };
    const Rename rename = swapRefused ? Rename(refusingSwap) : Rename(platform::renameReplacing);
    // The child runs the update and raises SIGKILL at the chosen step, so no cleanup code of its
    // own runs; the parent only waits.
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        installExecutable(payload, target, rename, platform::readFile, [stop](Step step) {
          if (step == stop) ::raise(SIGKILL);
        });
      } catch (...) {  // the child must never unwind into the test runner
      }
      ::_exit(0);
    }
    int status = 0;
    // A child that exits normally, because it never reached the step, gives false and fails the
    // test's ASSERT.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#endif
  }

  // nullopt when the file is absent, to compare with a row's expected contents.
  std::optional<Bytes> contentsOf(const fs::path& path) {
    return fs::exists(path) ? std::optional(readBytes(path)) : std::nullopt;
  }
};

TEST_P(KilledUpdate, LeavesAProgramToRunAndTheNextUpdateClearsUp) {
  const auto& row = GetParam();
  // For example, the MoveOldAside row dies after the stale backup was removed, so the target is
  // old and there is no backup. The SwapIn row dies with the target name free and the old
  // executable at the backup path.
  ASSERT_TRUE(killedAt(row.step, row.swapRefused));

  EXPECT_EQ(contentsOf(target), row.targetAfter);
  EXPECT_EQ(contentsOf(backup), row.backupAfter);
  const auto left = temporaryFilesIn(folder);
  ASSERT_EQ(left.size(), row.temporaryLeft ? 1u : 0u);

  // The next update, over a minute later, finishes the job and clears the leftover.
  for (const auto& name : left) {
    // Dated kStaleTemporaryAge plus one second in the past, so the next install takes it as stale;
    // a younger file would be taken for a running update's own file and kept.
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - kStaleTemporaryAge - std::chrono::seconds(1));
  }
  // The next install must succeed from every state a kill leaves and must finish with no temporary
  // left.
  EXPECT_EQ(install(), std::nullopt);
  EXPECT_EQ(readBytes(target), kNewBytes);
  EXPECT_EQ(temporaryFilesIn(folder), std::vector<std::string>{});
}

// Between the two renames the target name is briefly free; the old executable is then the backup.
INSTANTIATE_TEST_SUITE_P(
    Steps, KilledUpdate,
    ::testing::Values(KilledCase{"ClearStaleTemporaries", Step::kClearStaleTemporaries, false, kOldBytes, kStaleBackup,
                                 false},
                      KilledCase{"CreateTemporary", Step::kCreateTemporary, false, kOldBytes, kStaleBackup, false},
                      KilledCase{"WriteTemporary", Step::kWriteTemporary, false, kOldBytes, kStaleBackup, true},
                      KilledCase{"FlushTemporary", Step::kFlushTemporary, false, kOldBytes, kStaleBackup, true},
                      KilledCase{"CloseTemporary", Step::kCloseTemporary, false, kOldBytes, kStaleBackup, true},
                      KilledCase{"VerifyTemporary", Step::kVerifyTemporary, false, kOldBytes, kStaleBackup, true},
                      KilledCase{"RemoveOldBackup", Step::kRemoveOldBackup, false, kOldBytes, kStaleBackup, true},
                      KilledCase{"MoveOldAside", Step::kMoveOldAside, false, kOldBytes, std::nullopt, true},
                      KilledCase{"SwapIn", Step::kSwapIn, false, std::nullopt, kOldBytes, true},
                      KilledCase{"RestoreOldAfterAFailedSwap", Step::kRestoreOld, true, std::nullopt, kOldBytes, true},
                      KilledCase{"RemoveBackup", Step::kRemoveBackup, false, kNewBytes, kOldBytes, false}),
    [](const auto& info) { return info.param.name; });

struct LeftoverCase {
  std::string name;
  std::string file;
  std::chrono::seconds age;
  bool stale;
};

class Leftovers : public ::testing::TestWithParam<LeftoverCase> {};

// isStaleTemporary takes the name, its last write time and the present time.
TEST_P(Leftovers, OnlyOurOwnOldTemporariesAreStale) {
  const auto now = fs::file_time_type::clock::now();
  const auto& row = GetParam();
  EXPECT_EQ(isStaleTemporary(row.file, now - row.age, now), row.stale);
}

// The prefix, then digits only, then the executable suffix: the shape the table takes as the
// updater's own temporary file.
const std::string kOurs = std::string(kTemporaryPrefix) + "305419896" + std::string(platform::kExecutableSuffix);

// The cut-off lies between 59 and 61 seconds. Names with the prefix but without a number, and the
// target and its backup, are never stale, however old.
INSTANTIATE_TEST_SUITE_P(
    Cases, Leftovers,
    ::testing::Values(LeftoverCase{"OursOverAMinuteOld", kOurs, std::chrono::seconds(61), true},
                      LeftoverCase{"OursOfAnUpdateStillRunning", kOurs, std::chrono::seconds(59), false},
                      LeftoverCase{"PrefixWithoutANumber", std::string(kTemporaryPrefix), std::chrono::hours(1), false},
                      LeftoverCase{"PrefixWithWords", std::string(kTemporaryPrefix) + "notes", std::chrono::hours(1),
                                   false},
                      LeftoverCase{"TheTarget", std::string(platform::kLauncherName), std::chrono::hours(1), false},
                      LeftoverCase{"ItsBackup", std::string(platform::kLauncherName) + ".previous",
                                   std::chrono::hours(1), false},
                      LeftoverCase{"ANumberOfOthers", ".other-update-123", std::chrono::hours(1), false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velarin::updater
