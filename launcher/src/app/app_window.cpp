/*
 * Launches the app in the first existing browser from the platform's candidate list, as an
 * app-mode window with its own profile folder, or else through the default browser command.
 */
#include "app/app_window.h"

#include "app/app_constants.h"
#include "text/utf8_path.h"

namespace velarin {

platform::Command appWindowCommand(const std::filesystem::path& browser, std::string_view url,
                                   const std::filesystem::path& profile) {
  return {browser,
          {"--app=" + std::string(url), "--user-data-dir=" + pathToUtf8(profile), "--no-first-run",
           "--no-default-browser-check"}};
}

void openApp() {
  for (const auto& browser : platform::browserCandidates()) {
    if (platform::fileExists(browser)) {
      return platform::startHidden(appWindowCommand(browser, kAppUrl, platform::browserProfileFolder()));
    }
  }
  platform::startHidden(platform::defaultBrowserCommand(kAppUrl));
}

}  // namespace velarin
