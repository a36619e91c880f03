/*
 * Tests parseArguments. A request needs exactly three arguments: payload, target and a mode of
 * "check" or "close" written in lower case. The target's file name must be the launcher name, in
 * any letter case and under any folder, including non-ASCII folders. A different name, a name
 * followed by another component or a trailing separator, or a wrong platform suffix is refused. An
 * accepted request keeps the payload and target text unchanged.
 */
#include "command_line.h"
#include "platform.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace velarin::updater {
namespace {

struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  std::optional<Mode> mode;  // empty: refused
};

class ParseArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ParseArguments, AcceptsOnlyPayloadTargetAndMode) {
  const auto& row = GetParam();
  const auto request = parseArguments(row.arguments);
  // ASSERT ends the test when acceptance does not match, so a refused request is never
  // dereferenced.
  ASSERT_EQ(request.has_value(), row.mode.has_value());
  if (!request) return;
  // Turned back into text, the paths have to equal the arguments exactly as they were given.
  EXPECT_EQ(test::text(request->payload), row.arguments[0]);
  EXPECT_EQ(test::text(request->target), row.arguments[1]);
  EXPECT_EQ(request->mode, *row.mode);
}

#ifdef _WIN32
// Windows rows: the target must end in Velarin.exe in any case, and a missing suffix, another
// name, an extra component or a trailing backslash is refused.
INSTANTIATE_TEST_SUITE_P(Names, ParseArguments,
                         ::testing::Values(ArgumentsCase{{"new", "dir\\Velarin.exe", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "C:/any/where/velarin.EXE", "close"}, Mode::kClose},
                                           ArgumentsCase{{"new", "Velarin.exe", "close"}, Mode::kClose},
                                           ArgumentsCase{{"new", "C:\\Загрузки\\VELARIN.exe", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "dir\\Velarin", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir\\Velarin-old.exe", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "Velarin.exe\\other", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir\\Velarin.exe\\", "check"}, std::nullopt}));
#else
// Rows for other systems: the target has no suffix, so "Velarin.exe" is refused like any other
// name.
INSTANTIATE_TEST_SUITE_P(Names, ParseArguments,
                         ::testing::Values(ArgumentsCase{{"new", "dir/Velarin", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "/any/where/vELARIN", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "Velarin", "close"}, Mode::kClose},
                                           ArgumentsCase{{"new", "/home/звонарь/Загрузки/Velarin", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "dir/Velarin-old", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin.exe", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "Velarin/other", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin/", "check"}, std::nullopt}));
#endif

// Built from kLauncherName so that the rows below hold on every platform.
const std::string kTarget = "dir/" + std::string(platform::kLauncherName);

// Count and mode rows: an empty list, two or four arguments, "Check" and an empty mode are all
// refused.
INSTANTIATE_TEST_SUITE_P(CountAndMode, ParseArguments,
                         ::testing::Values(ArgumentsCase{{"new", kTarget, "close"}, Mode::kClose},
                                           ArgumentsCase{{}, std::nullopt},
                                           ArgumentsCase{{"new", kTarget}, std::nullopt},
                                           ArgumentsCase{{"new", kTarget, "check", "extra"}, std::nullopt},
                                           ArgumentsCase{{"new", kTarget, "Check"}, std::nullopt},
                                           ArgumentsCase{{"new", kTarget, ""}, std::nullopt}));

}  // namespace
}  // namespace velarin::updater
