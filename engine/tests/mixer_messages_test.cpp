// Decoding the page's numbers into the mixer's typed records, where they enter.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/mixer_messages.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

struct IndexCase {
  double value;
  std::optional<int> group;  // none: refused
  std::optional<int> bell;
};

class DecodedIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(DecodedIndex, IsAWholeNumberInRangeOrRefused) {
  const auto [value, group, bell] = GetParam();
  int decoded = -7;
  const Refusal groupRefusal = decodeGroup(value, decoded);
  if (group) {
    EXPECT_EQ(groupRefusal, nullptr);
    EXPECT_EQ(decoded, *group);
  } else {
    EXPECT_STREQ(groupRefusal, "group must be 0, 1 or 2");
  }
  decoded = -7;
  const Refusal bellRefusal = decodeBell(value, decoded);
  if (bell) {
    EXPECT_EQ(bellRefusal, nullptr);
    EXPECT_EQ(decoded, *bell);
  } else {
    EXPECT_STREQ(bellRefusal, "bell must be a whole number from 0 to 14");
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, DecodedIndex,
                         ::testing::Values(IndexCase{0, 0, 0}, IndexCase{2, 2, 2}, IndexCase{3, std::nullopt, 3},
                                           IndexCase{14, std::nullopt, 14}, IndexCase{15, std::nullopt, std::nullopt},
                                           IndexCase{-1, std::nullopt, std::nullopt},
                                           IndexCase{1.5, std::nullopt, std::nullopt},
                                           IndexCase{NAN, std::nullopt, std::nullopt},
                                           IndexCase{INFINITY, std::nullopt, std::nullopt}),
                         [](const auto& info) { return "value_" + numberName(info.param.value); });

// Counts and voice numbers beyond any group's bells stay beyond them as integers, so such
// a pattern still never fits and such an event never sounds.
TEST(Messages, HugeVoiceNumbersStayBeyondEveryGroup) {
  const PatternMessage message{1, 0, 1e300, 32, {{0, 1e300, 1}, {0, 16, 1}, {0, 2, 1}}};
  Pattern pattern;
  Dropped dropped;
  ASSERT_EQ(decodePattern(message, "", pattern, dropped), nullptr);
  EXPECT_TRUE(dropped.empty());
  EXPECT_GT(pattern.count, bells::kBellCount);
  ASSERT_EQ(pattern.events.size(), 3u);
  EXPECT_GT(pattern.events[0].local, bells::kBellCount);
  EXPECT_GT(pattern.events[1].local, bells::kBellCount);
  EXPECT_EQ(pattern.events[2].local, 2);
}

TEST(Messages, TakeEventsComeOutInBeatOrder) {
  const TakeMessage message{8, {{2, 1, 1}, {0.5, 2, 1}, {2, 3, 0.5}, {0, 20, 1}}};
  Take take;
  Dropped dropped;
  ASSERT_EQ(decodeTake(message, "take.", take, dropped), nullptr);
  EXPECT_EQ(dropped, Dropped{"take.events[3] dropped: bell must be a whole number from 0 to 14"});
  ASSERT_EQ(take.events.size(), 3u);
  EXPECT_EQ(take.events[0].bell, 2);
  EXPECT_EQ(take.events[1].bell, 1);  // simultaneous ones keep their order
  EXPECT_EQ(take.events[2].bell, 3);
}

}  // namespace
}  // namespace velarin::testing
