// Opens the application in a browser window: an application-mode window of a known
// browser, or else a tab of the default browser.
#pragma once

#include "platform/platform.h"

#include <filesystem>
#include <string_view>

namespace velarin {

platform::Command appWindowCommand(const std::filesystem::path& browser, std::string_view url,
                                   const std::filesystem::path& profile);

void openApp();

}  // namespace velarin
