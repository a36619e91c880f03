// Writes ZIP archives the way the bundle needs them: every entry deflated, no folder
// entries, no archive comment, fixed timestamps so that the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velarin {

struct ZipInput {
  std::string name;  // relative, "/"-separated, no leading "/"
  std::vector<std::uint8_t> data;
};

// Entries are written in the order given. Throws std::invalid_argument on a bad name.
std::vector<std::uint8_t> writeZip(std::span<const ZipInput> entries);

}  // namespace velarin
