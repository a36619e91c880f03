/*
 * Turns the updater's three arguments, payload, target and mode, into a Request, or returns empty
 * when any of them fails to match.
 */
#include "command_line.h"

#include "names.h"
#include "platform.h"
#include "utf8_path.h"

namespace velarin::updater {

namespace {

std::optional<Mode> parseMode(std::string_view text) {
  if (text == "check") return Mode::kCheck;
  if (text == "close") return Mode::kClose;
  return std::nullopt;
}

// Compares only the file name, ignoring case, so a target in any folder is accepted if its last
// element matches.
bool namesLauncher(const fs::path& target) { return equalFold(utf8Of(target.filename()), platform::kLauncherName); }

}  // namespace

// Both the mode and the target name must pass before a Request is built.
std::optional<Request> parseArguments(std::span<const std::string_view> arguments) {
  if (arguments.size() != 3) return std::nullopt;
  const auto mode = parseMode(arguments[2]);
  const fs::path target = pathFromUtf8(arguments[1]);
  if (!mode || !namesLauncher(target)) return std::nullopt;
  return Request{pathFromUtf8(arguments[0]), target, *mode};
}

}  // namespace velarin::updater
