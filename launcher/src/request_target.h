// The path of an origin-form request target ("/a/b?q"), percent-decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// nullopt when the target is not in origin form or holds a malformed percent-escape.
std::optional<std::string> decodedPath(std::string_view target);

}  // namespace velarin
