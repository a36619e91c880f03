/*
 * Installs a payload in place of the target: the payload is read and its signature checked, stale
 * temporaries from killed runs are cleared, and a fresh temporary in the target's folder is
 * written, flushed, closed, read back and compared by SHA-256. Only then is an existing target
 * renamed to the backup path and the temporary renamed onto the target, with the backup renamed
 * back if that swap fails. The guard deletes the temporary on every way out. Rename and read-back
 * are passed in, and the observer hears of each step before it runs.
 */
#include "transaction.h"

#include "utf8_path.h"

#include <algorithm>

namespace velarin::updater {

namespace {

// Deletes the temporary file on every way out; after a successful swap the name is already
// free and the deletion does nothing.
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(fs::path path) : path_(std::move(path)) {}
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
  // The result of removeFile is ignored, because a destructor has no way to report it.
  ~TemporaryFileGuard() { platform::removeFile(path_); }

 private:
  fs::path path_;
};

void reach(const StepObserver& onStep, Step step) {
  if (onStep) onStep(step);
}

// The first failure among write, flush and close; the file is closed in any case.
Error writeAndFlush(platform::NewFile& file, std::span<const std::uint8_t> contents, const StepObserver& onStep) {
  reach(onStep, Step::kWriteTemporary);
  Error error = file.write(contents);
  if (!error) {
    reach(onStep, Step::kFlushTemporary);
    error = file.flushToDisk();
  }
  reach(onStep, Step::kCloseTemporary);
  Error closeError = file.close();
  // A write or flush error wins over a close error; for example, a failed write skips the flush,
  // the close is still tried and the write's error is returned.
  return error ? error : closeError;
}

Error verify(const fs::path& written, std::span<const std::uint8_t> payload, const FileReader& readBack) {
  Bytes copy;
  if (auto error = readBack(written, copy)) return error;
  // The bytes read back from disk are compared with the payload in memory, so a short or damaged
  // write stops the update before the old executable is touched.
  if (platform::sha256(copy) != platform::sha256(payload)) return "payload verification failed";
  return std::nullopt;
}

// Moves an existing target to the backup path, replacing an old backup; `moved` tells
// whether there was a target to move.
Error moveAside(const fs::path& target, const fs::path& backup, const Rename& rename, const StepObserver& onStep,
                bool& moved) {
  moved = false;
  bool found = false;
  // A failure to check for the target stops the update before anything has been moved.
  if (auto error = platform::exists(target, found)) return error;
  if (!found) return std::nullopt;
  reach(onStep, Step::kRemoveOldBackup);
  // The old backup is removed before the move, so the backup name holds only the executable moved
  // aside now.
  if (auto error = platform::removeFile(backup)) return error;
  reach(onStep, Step::kMoveOldAside);
  if (auto error = rename(target, backup)) return "old executable could not be moved: " + *error;
  moved = true;
  return std::nullopt;
}

Error swapIn(const fs::path& written, const fs::path& target, const fs::path& backup, bool oldMovedAside,
             const Rename& rename, const StepObserver& onStep) {
  reach(onStep, Step::kSwapIn);
  const Error swapError = rename(written, target);
  if (!swapError) {
    // With no previous target there is no backup to remove.
    if (!oldMovedAside) return std::nullopt;
    reach(onStep, Step::kRemoveBackup);
    platform::removeFile(backup);  // the new executable is in place; a leftover backup is harmless
    return std::nullopt;
  }
  // When nothing was moved aside there is nothing to restore, and the target name stays as it was.
  if (!oldMovedAside) return "update failed: " + *swapError;
  reach(onStep, Step::kRestoreOld);
  if (const Error restoreError = rename(backup, target)) {
    // If the restore also fails, the message names the backup path, where the old executable still
    // sits.
    return "update failed (" + *swapError + "); old executable is preserved at " + utf8Of(backup) + " (" +
           *restoreError + ")";
  }
  return "update failed; previous executable restored: " + *swapError;
}

// Best effort: a leftover that cannot be listed or removed does not stop the update. Links,
// folders and devices are never ours.
void removeStaleTemporaries(const fs::path& folder) {
  const auto now = fs::file_time_type::clock::now();
  std::error_code error;
  // Errors go to error_code instead of exceptions, and the loop stops at the first one it meets
  // while listing.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code statusError;
    // is_regular_file follows links, so the is_symlink test is what keeps out a link that points
    // to a regular file.
    if (!entry->is_regular_file(statusError) || entry->is_symlink(statusError)) continue;
    const auto modified = entry->last_write_time(statusError);
    // An entry whose modification time cannot be read is kept.
    if (!statusError && isStaleTemporary(utf8Of(entry->path().filename()), modified, now)) {
      platform::removeFile(entry->path());
    }
  }
}

}  // namespace

bool isStaleTemporary(std::string_view name, fs::file_time_type modified, fs::file_time_type now) {
  const auto& suffix = platform::kExecutableSuffix;
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(suffix)) return false;
  // The part between prefix and suffix: a name made of the prefix, then "4821", then the suffix
  // yields "4821".
  const auto number = name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - suffix.size());
  const bool ours = !number.empty() && std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
  // The age has to exceed kStaleTemporaryAge, which is 60 seconds; a file of exactly that age is
  // kept.
  return ours && now - modified > kStaleTemporaryAge;
}

bool isExecutablePayload(std::span<const std::uint8_t> payload) {
  const auto& magic = platform::kExecutableMagic;
  // The && stops before the signature comparison for a payload under kMinimumPayloadSize (64)
  // bytes; each signature char is compared as an unsigned byte.
  return payload.size() >= kMinimumPayloadSize &&
         std::equal(magic.begin(), magic.end(), payload.begin(),
                    [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

fs::path backupPath(const fs::path& target) {
  fs::path backup = target;
  // += appends to the whole file name, so "app/Velarin" becomes "app/Velarin.previous" and no
  // extension is replaced.
  backup += kBackupSuffix;
  return backup;
}

Error installExecutable(const fs::path& payload, const fs::path& target, const Rename& rename,
                        const FileReader& readBack, const StepObserver& onStep) {
  Bytes contents;
  if (auto error = platform::readFile(payload, contents)) return error;
  if (!isExecutablePayload(contents)) return "invalid executable payload";

  const fs::path folder = target.parent_path();
  // Creating the folder lets an install go ahead when the target's folder does not exist yet.
  if (auto error = platform::createFolders(folder)) return error;
  reach(onStep, Step::kClearStaleTemporaries);
  removeStaleTemporaries(folder);
  reach(onStep, Step::kCreateTemporary);
  const auto temporary = platform::createTemporary(folder, kTemporaryPrefix, platform::kExecutableSuffix);
  if (temporary.error) return temporary.error;
  // The guard is made only after creation succeeded, so it never removes a file it did not create.
  const TemporaryFileGuard guard(temporary.path);

  if (auto error = writeAndFlush(*temporary.file, contents, onStep)) return error;
  reach(onStep, Step::kVerifyTemporary);
  if (auto error = verify(temporary.path, contents, readBack)) return error;

  const fs::path backup = backupPath(target);
  bool oldMovedAside = false;
  // The old executable is moved only after verification has passed, so a bad payload leaves the
  // target untouched.
  if (auto error = moveAside(target, backup, rename, onStep, oldMovedAside)) return error;
  return swapIn(temporary.path, target, backup, oldMovedAside, rename, onStep);
}

}  // namespace velarin::updater
