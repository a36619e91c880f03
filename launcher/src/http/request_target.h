// The path and query parameters of an origin-form request target ("/a/b?k=v").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velarin {

// nullopt when the target is not in origin form or holds a malformed percent-escape.
std::optional<std::string> decodedPath(std::string_view target);

// The first value of a query parameter, percent-decoded with "+" as a space; nullopt when
// it is absent or malformed.
std::optional<std::string> queryValue(std::string_view target, std::string_view key);

}  // namespace velarin
