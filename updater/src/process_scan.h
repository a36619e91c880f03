// Finds running copies of the target executable and, when asked, terminates them. A process
// with the same name that runs from another path (another installation) is left alone.
#pragma once

#include "platform.h"

namespace velarin::updater {

// How long a terminated copy gets to end and release its executable.
inline constexpr std::chrono::milliseconds kReleaseWait{10000};

struct ScanResult {
  bool found = false;  // a copy of the target was running (in close mode: it was terminated)
  Error error;
};

ScanResult appProcesses(const fs::path& target, bool close, platform::ProcessTable& processes);

}  // namespace velarin::updater
