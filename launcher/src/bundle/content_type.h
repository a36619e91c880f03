// Content types of served files: by extension where one is registered, else by sniffing
// the content as browsers do (WHATWG MIME Sniffing).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velarin {

std::optional<std::string_view> typeByExtension(std::string_view name);

// Looks at no more than the first 512 bytes.
std::string_view sniffContentType(std::span<const std::uint8_t> content);

}  // namespace velarin
