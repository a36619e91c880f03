#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarin::platform {
namespace {

TEST(QuotedArgument, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::string argument;
    std::string quoted;
  } cases[] = {
      {"--no-first-run", "--no-first-run"},
      {"", "\"\""},
      {"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
       "\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\""},
      {"a\tb", "\"a\tb\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      // Backslashes stay single unless a quote follows them.
      {"C:\\a b\\c", "\"C:\\a b\\c\""},
      {"C:\\a b\\", "\"C:\\a b\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"\\\\server\\share", "\\\\server\\share"},
      {"--user-data-dir=C:\\Users\\Звонарь\\AppData\\Local\\Velarin\\WebProfile",
       "--user-data-dir=C:\\Users\\Звонарь\\AppData\\Local\\Velarin\\WebProfile"},
      {"C:\\Users\\Иван Петров\\Загрузки\\звон.mp3", "\"C:\\Users\\Иван Петров\\Загрузки\\звон.mp3\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedArgument(c.argument), c.quoted) << c.argument;
}

TEST(WindowsCommandLine, JoinsTheProgramAndItsArgumentsWithSingleSpaces) {
  const std::vector<std::string> arguments{"url.dll,FileProtocolHandler",
                                           "http://127.0.0.1:49771/?build=3.0-20261109-final38"};
  EXPECT_EQ(windowsCommandLine("C:\\Windows\\system32\\rundll32.exe", arguments),
            "C:\\Windows\\system32\\rundll32.exe url.dll,FileProtocolHandler "
            "http://127.0.0.1:49771/?build=3.0-20261109-final38");
  EXPECT_EQ(windowsCommandLine("C:\\Program Files\\x.exe", {}), "\"C:\\Program Files\\x.exe\"");
}

}  // namespace
}  // namespace velarin::platform
