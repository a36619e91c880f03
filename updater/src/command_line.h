// The updater's three arguments: payload, target and mode.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace velarin::updater {

enum class Mode {
  kCheck,  // refuse while the target runs
  kClose,  // terminate running copies of the target first
};

struct Request {
  std::filesystem::path payload;
  std::filesystem::path target;
  Mode mode = Mode::kCheck;
};

// Empty unless there are exactly three arguments, the mode is "check" or "close" and the
// target's last path element is the launcher's executable name.
std::optional<Request> parseArguments(std::span<const std::string_view> arguments);

}  // namespace velarin::updater
