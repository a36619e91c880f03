// Asks whatever holds the launcher's port whether it is this very build.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// GET http://host:port/target within `timeout` (connection, headers and body together);
// the first `limit` bytes of the body whatever the status, or nullopt on any failure.
std::optional<std::string> fetchBodyPrefix(std::string_view host, unsigned short port, std::string_view target,
                                           std::size_t limit, std::chrono::milliseconds timeout);

// Both /api/id and /api/version answer exactly this build's identity and version.
bool sameBuildIsServing();

}  // namespace velarin
