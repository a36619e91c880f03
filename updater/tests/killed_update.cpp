// killed_update PAYLOAD TARGET STEP swap|refuse-swap
// Runs one replacement and ends itself abruptly, as a killed update would, just before the
// step numbered STEP. With refuse-swap the swap fails, so the end comes while the old
// executable is put back. Windows has no fork(); the transaction tests start this instead.
#include "transaction.h"
#include "utf8_path.h"

#include <windows.h>

#include <string>

namespace velarin::updater {
namespace {

constexpr UINT kKilledExitCode = 9;

int killedUpdate(const std::vector<std::string>& words) {
  if (words.size() != 4) return 2;
  const fs::path payload = pathFromUtf8(words[0]);
  const fs::path target = pathFromUtf8(words[1]);
  const auto stop = static_cast<Step>(std::stoi(words[2]));
  const bool refuseSwap = words[3] == "refuse-swap";
  const fs::path backup = backupPath(target);
  const Rename rename = [&](const fs::path& from, const fs::path& to) -> Error {
    if (refuseSwap && from != backup && to == target) return "refused";
    return platform::renameReplacing(from, to);
  };
  installExecutable(payload, target, rename, platform::readFile, [stop](Step step) {
    if (step == stop) ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
  });
  return 0;
}

}  // namespace
}  // namespace velarin::updater

int main(int argc, char** argv) {
  return velarin::updater::killedUpdate(velarin::updater::platform::arguments(argc, argv));
}
