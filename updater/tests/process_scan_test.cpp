/*
 * Tests appProcesses against FakeTable, a process table whose snapshot lists fake processes with
 * their index as id and whose handles answer from FakeProcess fields. The table records which ids
 * were opened and terminated, whether any open asked for termination, and how many handles are
 * alive. Each case checks found and error, the set of terminated ids, that opening for termination
 * happens only in close mode, and that no handle is left open.
 */
#include "process_scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace velarin::updater {
namespace {

#ifdef _WIN32
// A root that does not exist, so canonical cleans paths under it without resolving anything on
// disk.
const fs::path kRoot = "C:\\no-such-velarin";
#else
const fs::path kRoot = "/no-such-velarin";
#endif
const std::string kName(platform::kLauncherName);
const fs::path kTarget = kRoot / "app" / kName;

// Joined as a string, so rest starts with a separator, and odd forms like "//" survive until
// canonical cleans them.
fs::path underRoot(const std::string& rest) { return kRoot.string() + rest; }

// How one fake process answers the scan.
struct FakeProcess {
  // The defaults describe a copy of the target that answers every call and ends when terminated.
  std::string name = kName;
  std::optional<fs::path> image = kTarget;
  bool gone = false;
  Error openError = std::nullopt;
  bool ended = false;
  Error terminateError = std::nullopt;
  bool endsWhenTerminated = true;
};

class FakeTable final : public platform::ProcessTable {
 public:
  explicit FakeTable(std::vector<FakeProcess> processes, Error snapshotError = std::nullopt)
      : processes_(std::move(processes)), snapshotError_(std::move(snapshotError)) {}

  platform::ProcessSnapshot snapshot() override {
    // The error is returned together with the entries, so a scan that opens anything after a
    // failed snapshot would show up in opened.
    platform::ProcessSnapshot result{{}, snapshotError_};
    for (std::size_t i = 0; i < processes_.size(); ++i)
      result.entries.push_back({static_cast<platform::ProcessId>(i), processes_[i].name});
    return result;
  }

  platform::OpenedProcess open(const platform::ProcessEntry& entry, bool forTermination) override {
    const auto& process = processes_.at(static_cast<std::size_t>(entry.id));
    opened.insert(entry.id);
    openedForTermination = openedForTermination || forTermination;
    // A process that vanished gives no handle and sets the gone flag, which the scan skips.
    if (process.gone) return {nullptr, true, std::nullopt};
    if (process.openError) return {nullptr, false, process.openError};
    return {std::make_unique<Handle>(*this, entry.id, process), false, std::nullopt};
  }

  std::set<platform::ProcessId> opened;
  std::set<platform::ProcessId> terminated;
  bool openedForTermination = false;
  int handlesOpen = 0;

 private:
  class Handle final : public platform::RunningProcess {
   public:
    // The reference points into processes_, which is never resized after construction, so it stays
    // valid for the handle's lifetime.
    Handle(FakeTable& table, platform::ProcessId id, const FakeProcess& process)
        : table_(table), id_(id), process_(process) {
      // The count rises on creation and falls on destruction, so a nonzero count after a scan
      // means a handle was never released.
      ++table_.handlesOpen;
    }
    ~Handle() override { --table_.handlesOpen; }
    std::optional<fs::path> imagePath() override { return process_.image; }
    bool hasEnded() override { return process_.ended; }
    Error terminate() override {
      if (process_.terminateError) return process_.terminateError;
      // Only a termination that succeeds is recorded.
      table_.terminated.insert(id_);
      return std::nullopt;
    }
    bool waitForEnd(std::chrono::milliseconds limit) override {
      // The scan must wait exactly kReleaseWait.
      EXPECT_EQ(limit, kReleaseWait);
      return process_.endsWhenTerminated;
    }

   private:
    FakeTable& table_;
    platform::ProcessId id_;
    const FakeProcess& process_;
  };

  std::vector<FakeProcess> processes_;
  Error snapshotError_;
};

struct ScanCase {
  std::string name;
  std::vector<FakeProcess> processes;
  bool close = false;
  bool found = false;
  Error error = std::nullopt;
  std::set<platform::ProcessId> terminated = {};
};

class AppProcesses : public ::testing::TestWithParam<ScanCase> {};

TEST_P(AppProcesses, FindsAndEndsOnlyCopiesOfTheTarget) {
  const auto& row = GetParam();
  FakeTable table(row.processes);
  const auto result = appProcesses(kTarget, row.close, table);
  EXPECT_EQ(result.found, row.found);
  EXPECT_EQ(result.error, row.error);
  EXPECT_EQ(table.terminated, row.terminated);
  // Opening for termination is expected only in close mode and only when some process was opened.
  EXPECT_EQ(table.openedForTermination, row.close && !table.opened.empty());
  EXPECT_EQ(table.handlesOpen, 0);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

FakeProcess named(std::string name) { return {.name = std::move(name)}; }
FakeProcess runningFrom(fs::path image) { return {.image = std::move(image)}; }

// Where names are case-sensitive, a name or path in another case is another program.
const bool kCaseBlind = platform::sameName("Velarin", "VELARIN");
const std::set<platform::ProcessId> kFirstIfCaseBlind =
    kCaseBlind ? std::set<platform::ProcessId>{0} : std::set<platform::ProcessId>{};

// Notable rows: a copy gone before opening is skipped and the next one ends; a copy under another
// folder is left among two that end; a copy that does not end in time is still recorded as
// terminated, and the error is returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppProcesses,
    ::testing::Values(
        ScanCase{"NoProcesses", {}, true, false},
        ScanCase{"CopyFoundInCheckModeIsLeftRunning", {FakeProcess{}}, false, true},
        ScanCase{"CopyIsTerminatedInCloseMode", {FakeProcess{}}, true, true, std::nullopt, {0}},
        ScanCase{"CopyThatEndedMeanwhileIsNotTerminated", {FakeProcess{.ended = true}}, true, true},
        ScanCase{"NameInAnotherCase", {named(upper(kName))}, true, kCaseBlind, std::nullopt, kFirstIfCaseBlind},
        ScanCase{"PathInAnotherCase",
                 {runningFrom(underRoot("/APP/" + kName))},
                 true,
                 kCaseBlind,
                 std::nullopt,
                 kFirstIfCaseBlind},
        ScanCase{"PathsComparedInCanonicalForm", {runningFrom(underRoot("//app/./x/../" + kName))}, false, true},
        ScanCase{"OtherInstallationIsUntouched", {runningFrom(underRoot("/other/" + kName))}, true, false},
        ScanCase{"OtherProgramIsNotOpened", {named("Velarin-old" + std::string(platform::kExecutableSuffix)), named("bash")}, true, false},
        ScanCase{"ProcessWithoutImagePathIsNoCopy", {FakeProcess{.image = std::nullopt}}, true, false},
        ScanCase{"ProcessGoneBeforeOpeningIsSkipped",
                 {FakeProcess{.gone = true}, FakeProcess{}},
                 true,
                 true,
                 std::nullopt,
                 {1}},
        ScanCase{"AllCopiesAreTerminated",
                 {FakeProcess{}, runningFrom(underRoot("/elsewhere/" + kName)), FakeProcess{}},
                 true,
                 true,
                 std::nullopt,
                 {0, 2}},
        ScanCase{"ProcessThatCannotBeOpenedStopsTheScan",
                 {FakeProcess{.openError = "Permission denied"}},
                 false,
                 false,
                 "cannot inspect the running application: Permission denied"},
        ScanCase{"FailedTerminationIsReported",
                 {FakeProcess{.terminateError = "terminate process 7: Operation not permitted"}},
                 true,
                 true,
                 "terminate process 7: Operation not permitted"},
        ScanCase{"CopyThatDoesNotEndInTime",
                 {FakeProcess{.endsWhenTerminated = false}},
                 true,
                 true,
                 "application has not released its executable",
                 {0}}),
    [](const auto& info) { return info.param.name; });

TEST(AppProcesses, ReportsAFailedSnapshot) {
  // The snapshot also lists a process, which must not be opened once the snapshot has failed.
  FakeTable table({FakeProcess{}}, "open /proc: Permission denied");
  const auto result = appProcesses(kTarget, true, table);
  EXPECT_FALSE(result.found);
  EXPECT_EQ(result.error, "open /proc: Permission denied");
  EXPECT_TRUE(table.opened.empty());
}

}  // namespace
}  // namespace velarin::updater
