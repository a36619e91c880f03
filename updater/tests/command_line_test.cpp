#include "command_line.h"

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
  ASSERT_EQ(request.has_value(), row.mode.has_value());
  if (!request) return;
  EXPECT_EQ(request->payload, row.arguments[0]);
  EXPECT_EQ(request->target, row.arguments[1]);
  EXPECT_EQ(request->mode, *row.mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseArguments,
                         ::testing::Values(ArgumentsCase{{"new", "dir/Velarin", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "dir/Velarin", "close"}, Mode::kClose},
                                           ArgumentsCase{{"new", "/any/where/vELARIN", "check"}, Mode::kCheck},
                                           ArgumentsCase{{"new", "Velarin", "close"}, Mode::kClose},
                                           ArgumentsCase{{}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin", "check", "extra"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin", "Check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin", ""}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin-old", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin.exe", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "Velarin/other", "check"}, std::nullopt},
                                           ArgumentsCase{{"new", "dir/Velarin/", "check"}, std::nullopt}));

}  // namespace
}  // namespace velarin::updater
