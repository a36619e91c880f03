// updater PAYLOAD TARGET check|close
// Replaces the launcher's executable at TARGET with PAYLOAD. Exit code 0: replaced and
// verified; 10: "check" found the target running and nothing changed; 20: anything else.
// At most one line goes to standard output and nothing to standard error.
#include "command_line.h"
#include "process_scan.h"
#include "transaction.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace velarin::updater {
namespace {

constexpr int kExitReplaced = 0;
constexpr int kExitRunning = 10;
constexpr int kExitFailed = 20;

struct Outcome {
  int exitCode;
  std::optional<std::string> line;
};

Outcome run(const Request& request) {
  const auto processes = platform::systemProcesses();
  const auto scan = appProcesses(request.target, request.mode == Mode::kClose, *processes);
  if (scan.error) return {kExitFailed, scan.error};
  if (scan.found && request.mode == Mode::kCheck) return {kExitRunning, std::nullopt};
  if (auto error = installExecutable(request.payload, request.target, platform::renameReplacing)) {
    return {kExitFailed, error};
  }
  return {kExitReplaced, "Executable replaced and verified."};
}

// Paths inside a message may hold line breaks; the caller reads exactly one line.
void printLine(std::string text) {
  std::ranges::replace_if(
      text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  text += '\n';
  platform::writeOutput(text);
}

int updaterMain(int argc, char** argv) {
  try {
    const auto words = platform::arguments(argc, argv);
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    const auto request = parseArguments(arguments);
    if (!request) return kExitFailed;
    const auto outcome = run(*request);
    if (outcome.line) printLine(*outcome.line);
    return outcome.exitCode;
  } catch (const std::exception& error) {
    printLine(error.what());
    return kExitFailed;
  }
}

}  // namespace
}  // namespace velarin::updater

int main(int argc, char** argv) { return velarin::updater::updaterMain(argc, argv); }
