// The application archive linked into the executable by bundle_data.S.
#pragma once

#include <cstdint>
#include <span>

namespace velarin {

std::span<const std::uint8_t> embeddedBundle();

}  // namespace velarin
