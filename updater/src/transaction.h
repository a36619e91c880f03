// Puts a new executable in place of the old one: written beside it and flushed, read back
// and compared by digest, the old one moved aside, the new one swapped in and the old one
// put back if the swap fails. No temporary file survives, and one that an update killed on
// the way left behind is cleared by the next.
#pragma once

#include "platform.h"

#include <functional>

namespace velarin::updater {

inline constexpr std::size_t kMinimumPayloadSize = 64;
inline constexpr std::string_view kTemporaryPrefix = ".velarin-update-";
inline constexpr std::string_view kBackupSuffix = ".previous";
// A temporary file of ours this old belongs to no update still running.
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

using Rename = std::function<Error(const fs::path& from, const fs::path& to)>;
using FileReader = std::function<Error(const fs::path& path, Bytes& contents)>;

// The steps of a replacement after the payload is read, in order. Each is reported to the
// observer just before it runs; tests use this to stop an update at an exact step.
enum class Step {
  kClearStaleTemporaries,
  kCreateTemporary,
  kWriteTemporary,
  kFlushTemporary,
  kCloseTemporary,
  kVerifyTemporary,
  kRemoveOldBackup,
  kMoveOldAside,
  kSwapIn,
  kRestoreOld,  // only when the swap failed
  kRemoveBackup,
};
using StepObserver = std::function<void(Step)>;

// Long enough and starting with the system's executable signature.
bool isExecutablePayload(std::span<const std::uint8_t> payload);

fs::path backupPath(const fs::path& target);

// Whether a file of the target's folder is a temporary of ours that an update killed on the
// way left behind: our prefix, our random number, the system's suffix, written over a minute ago.
bool isStaleTemporary(std::string_view name, fs::file_time_type modified, fs::file_time_type now);

// `rename` is the system's rename-with-replace and `readBack` reads the written copy for
// verification; tests pass their own to make either fail, and an observer to see each step.
Error installExecutable(const fs::path& payload, const fs::path& target, const Rename& rename,
                        const FileReader& readBack = platform::readFile, const StepObserver& onStep = {});

}  // namespace velarin::updater
