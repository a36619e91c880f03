/*
 * Builds the single command line that Windows hands a new process. Each argument is quoted only
 * where needed, so the C runtime splits the line back into the same strings, and
 * windowsCommandLine joins the program and its arguments through quotedArgument.
 */
#include "platform/windows_command_line.h"

namespace velarin::platform {

std::string quotedArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  // Trailing backslashes stand right before the closing quote, so all of them are doubled: `a b\`
  // becomes `"a b\\"`.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::string windowsCommandLine(std::string_view program, std::span<const std::string> arguments) {
  std::string line = quotedArgument(program);
  for (const std::string& argument : arguments) {
    line += ' ';
    line += quotedArgument(argument);
  }
  return line;
}

}  // namespace velarin::platform
