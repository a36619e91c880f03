// What the launcher needs from the operating system. One implementation file per system;
// nothing else in the launcher knows which system it runs on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::platform {

struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

bool fileExists(const std::filesystem::path& path);

// Starts a program without a window of its own and without waiting for it. Failures are
// ignored: the caller has nothing better to do.
void startHidden(const Command& command);

// Blocks until the user dismisses the message.
void showMessage(std::string_view caption, std::string_view text);

// Browsers that can open an application window, in order of preference.
std::vector<std::filesystem::path> browserCandidates();

// Where the application window's browser keeps its profile (the browser creates it).
std::filesystem::path browserProfileFolder();

// Opens a URL in the user's default browser, for when no candidate browser exists.
Command defaultBrowserCommand(std::string_view url);

// Whether the listener may bind over connections of an ended copy that linger in
// TIME_WAIT. Only where that never lets two listeners share the port.
bool listenerReusesAddress();

}  // namespace velarin::platform
