/*
 * Lists the processes through the given table, keeps those whose listed name matches the target's
 * file name, opens each of them and counts it only when its canonical image path equals the
 * target's canonical path. The name comparison is a quick filter before any process is opened, and
 * the path comparison leaves other installations alone. In close mode each matching copy is
 * terminated and waited for. The first failure to open or end a copy stops the scan and is
 * returned.
 */
#include "process_scan.h"

#include "utf8_path.h"

namespace velarin::updater {

namespace {

// The process list may report names cut short, so both sides are compared at that length.
bool sameProcessName(std::string_view listed, std::string_view wanted) {
  return platform::sameName(listed.substr(0, platform::kProcessNameLimit),
                            wanted.substr(0, platform::kProcessNameLimit));
}

bool runsTarget(platform::RunningProcess& process, const std::string& canonicalTarget) {
  const auto image = process.imagePath();
  return image && platform::sameName(utf8Of(platform::canonical(*image)), canonicalTarget);
}

Error endProcess(platform::RunningProcess& process) {
  // A copy that ended between the snapshot and this call needs no termination, and the caller
  // still counts it as found.
  if (process.hasEnded()) return std::nullopt;
  if (auto error = process.terminate()) return error;
  // Terminating only asks the process to end, so the wait is what makes sure the executable file
  // is no longer held.
  if (!process.waitForEnd(kReleaseWait)) return "application has not released its executable";
  return std::nullopt;
}

}  // namespace

ScanResult appProcesses(const fs::path& target, bool close, platform::ProcessTable& processes) {
  const auto snapshot = processes.snapshot();
  if (snapshot.error) return {false, snapshot.error};

  const std::string name = utf8Of(target.filename());
  const std::string canonicalTarget = utf8Of(platform::canonical(target));
  bool found = false;
  for (const auto& entry : snapshot.entries) {
    // Names that do not match are skipped without being opened.
    if (!sameProcessName(entry.name, name)) continue;
    const auto opened = processes.open(entry, close);
    if (opened.gone) continue;
    // found reports only the copies handled before the one that failed.
    if (opened.error) return {found, "cannot inspect the running application: " + *opened.error};
    if (!runsTarget(*opened.process, canonicalTarget)) continue;
    if (close) {
      if (auto error = endProcess(*opened.process)) return {true, error};
    }
    found = true;
  }
  return {found, std::nullopt};
}

}  // namespace velarin::updater
