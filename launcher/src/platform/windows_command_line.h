// How a Windows program's arguments are joined into its one command line, so that the
// C runtime and CommandLineToArgvW split them back exactly. Plain text, testable anywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velarin::platform {

// Quoted when empty or holding a space, tab or double quote; inside quotes, backslashes
// before a quote or the closing quote are doubled and the quote itself escaped.
std::string quotedArgument(std::string_view argument);

// The program and its arguments, each quoted as needed, separated by single spaces.
std::string windowsCommandLine(std::string_view program, std::span<const std::string> arguments);

}  // namespace velarin::platform
