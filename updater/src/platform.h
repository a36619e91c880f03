// What the updater needs from the operating system: files, the process list, SHA-256 and
// random numbers. Each system has one implementation file (platform_linux.cpp,
// platform_windows.cpp); nothing else in the updater asks which system it runs on. Text is
// UTF-8 throughout.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::updater {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// An error as a value: empty on success, otherwise the one line the caller reports.
using Error = std::optional<std::string>;

namespace platform {

// The launcher's executable name; a target must end in it, compared without regard to case.
extern const std::string_view kLauncherName;
// The first bytes of every program this system runs.
extern const std::string_view kExecutableMagic;
// Ends the temporary name ".velarin-update-<random>" as executables here are named.
extern const std::string_view kExecutableSuffix;
// Process names longer than this are reported cut to this length by the process list.
extern const std::size_t kProcessNameLimit;

// The program's arguments after its own name, as UTF-8 whatever the system passes them as.
std::vector<std::string> arguments(int argc, char** argv);
// Writes UTF-8 text to standard output as it is, byte for byte; a console is given it in its
// own characters.
void writeOutput(std::string_view text);

// The comparable form of a path: symbolic links resolved where possible, absolute, clean.
fs::path canonical(const fs::path& path);
// Whether two file names or paths name the same thing as this system compares them: letter
// for letter where names are case-sensitive, without regard to case where they are not.
bool sameName(std::string_view a, std::string_view b);

using Sha256 = std::array<std::uint8_t, 32>;
Sha256 sha256(std::span<const std::uint8_t> data);
std::uint32_t randomNumber();

// --- Files. Failures carry the operation, the path and the system's own text.

// Reads a regular file whole; anything else (a pipe, a device) is refused at once.
Error readFile(const fs::path& path, Bytes& contents);
// Creates the folder and any missing parents, mode 0755 where the system has modes.
Error createFolders(const fs::path& folder);
// Whether anything, even a dangling link, stands at the path.
Error exists(const fs::path& path, bool& found);
// Deletes a file; a missing file is not an error.
Error removeFile(const fs::path& path);

// The system's rename, replacing whatever stands at `to`.
Error renameReplacing(const fs::path& from, const fs::path& to);

// A file created new and open for writing; closed by close() or, failing that, on destruction.
class NewFile {
 public:
  virtual ~NewFile() = default;
  virtual Error write(std::span<const std::uint8_t> data) = 0;
  virtual Error flushToDisk() = 0;
  virtual Error close() = 0;
};

struct CreatedFile {
  std::unique_ptr<NewFile> file;  // null on failure
  fs::path path;
  Error error;
};

// Creates a file that did not exist before, in `folder`, named prefix + random number + suffix.
// It is executable where that is a permission of the file.
CreatedFile createTemporary(const fs::path& folder, std::string_view prefix, std::string_view suffix);

// --- Processes.

using ProcessId = std::int64_t;

struct ProcessEntry {
  ProcessId id = 0;
  std::string name;  // the executable's file name, as the process list gives it
};

struct ProcessSnapshot {
  std::vector<ProcessEntry> entries;
  Error error;
};

// One process held open; released on destruction.
class RunningProcess {
 public:
  virtual ~RunningProcess() = default;
  // Full path of the executable it runs; empty when the system will not say.
  virtual std::optional<fs::path> imagePath() = 0;
  virtual bool hasEnded() = 0;
  virtual Error terminate() = 0;
  // False when the wait failed or the time ran out.
  virtual bool waitForEnd(std::chrono::milliseconds limit) = 0;
};

struct OpenedProcess {
  std::unique_ptr<RunningProcess> process;  // null when gone or on error
  bool gone = false;                        // ended between the snapshot and the opening
  Error error;
};

class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  virtual ProcessSnapshot snapshot() = 0;
  // `forTermination` also asks for the right to terminate it.
  virtual OpenedProcess open(const ProcessEntry& entry, bool forTermination) = 0;
};

std::unique_ptr<ProcessTable> systemProcesses();

}  // namespace platform
}  // namespace velarin::updater
