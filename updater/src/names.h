#pragma once

#include <string_view>

namespace velarin::updater {

// Equal but for the case of ASCII letters; every other byte must match exactly.
bool equalFold(std::string_view a, std::string_view b);

}  // namespace velarin::updater
