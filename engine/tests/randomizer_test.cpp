// The randomizer on its own: when a block is due, and which groups and patterns it may
// choose when the pool is empty or nothing fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/randomizer.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

struct DueCase {
  std::string name;
  bool enabled;
  double restartAt;
  int64_t handledBlock;  // chosen for after the restart; -1: none
  int64_t sixteenth;
  bool due;
};

class RandomBlock : public ::testing::TestWithParam<DueCase> {};

TEST_P(RandomBlock, IsDueOnTheFirstSixteenthOfANewBlock) {
  const auto& c = GetParam();
  Randomizer randomizer;
  randomizer.setEnabled(c.enabled);
  randomizer.restartAt(c.restartAt);
  const Randomizer::Groups groups{{3, 7, 5}, {true, true, true}, {}};
  if (c.handledBlock >= 0) randomizer.choose(c.handledBlock, false, std::nullopt, groups);
  EXPECT_EQ(randomizer.due(c.sixteenth), c.due);
}

INSTANTIATE_TEST_SUITE_P(Randomizer, RandomBlock,
                         ::testing::Values(DueCase{"last_sixteenth_of_block_0", true, 0, -1, 127, false},
                                           DueCase{"beat_32", true, 0, -1, 128, true},
                                           DueCase{"switched_off", false, 0, -1, 128, false},
                                           DueCase{"restarted_at_40_beat_63_75", true, 40, -1, 255, false},
                                           DueCase{"restarted_at_40_beat_64", true, 40, -1, 256, true},
                                           DueCase{"restarted_exactly_at_32", true, 32, -1, 128, false},
                                           DueCase{"block_1_handled_beat_40", true, 0, 1, 160, false},
                                           DueCase{"block_1_handled_beat_64", true, 0, 1, 256, true}),
                         [](const auto& info) { return info.param.name; });

Pattern pattern(double id, int group, int count = 1) { return Pattern{id, group, count, 32, {}}; }

struct ChoiceCase {
  std::string name;
  std::vector<Pattern> pool;
  bells::Counts counts;
  std::array<bool, 3> enabled;
  std::array<int, 3> now;  // id of the sounding pattern, -1: none
  bool immediate;
  std::optional<int> only;
  std::vector<std::pair<int, double>> changes;  // group, id
};

class RandomChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RandomChoice, ChangesOnlyGroupsWithAFittingAlternative) {
  const auto& c = GetParam();
  std::vector<Pattern> sounding;
  for (int g = 0; g < 3; ++g) sounding.push_back(pattern(c.now[g], g));
  std::vector<const Pattern*> pool;
  for (const auto& p : c.pool) pool.push_back(&p);
  Randomizer randomizer;
  randomizer.setPool(pool);
  Randomizer::Groups groups{c.counts, c.enabled, {}};
  for (int g = 0; g < 3; ++g) groups.now[g] = c.now[g] < 0 ? nullptr : &sounding[g];

  std::vector<std::pair<int, double>> changes;
  for (const auto& change : randomizer.choose(1, c.immediate, c.only, groups).all())
    changes.emplace_back(change.group, change.pattern->id);
  EXPECT_EQ(changes, c.changes);
}

const std::array<bool, 3> kAllOn{true, true, true};
const bells::Counts kDefaultBells{3, 7, 5};

INSTANTIATE_TEST_SUITE_P(
    Randomizer, RandomChoice,
    ::testing::Values(ChoiceCase{"empty_pool", {}, kDefaultBells, kAllOn, {0, 10, 20}, true, std::nullopt, {}},
                      ChoiceCase{"only_the_current_patterns",
                                 {pattern(0, 0), pattern(10, 1), pattern(20, 2)},
                                 kDefaultBells,
                                 kAllOn,
                                 {0, 10, 20},
                                 true,
                                 std::nullopt,
                                 {}},
                      ChoiceCase{"too_many_voices_for_two_bells",
                                 {pattern(1, 0, 3)},
                                 {2, 7, 5},
                                 kAllOn,
                                 {0, 10, 20},
                                 true,
                                 std::nullopt,
                                 {}},
                      ChoiceCase{"exactly_as_many_voices_as_bells",
                                 {pattern(1, 0, 2)},
                                 {2, 7, 5},
                                 kAllOn,
                                 {0, 10, 20},
                                 true,
                                 std::nullopt,
                                 {{0, 1}}},
                      ChoiceCase{
                          "another_group_s_pattern", {pattern(11, 1)}, kDefaultBells, kAllOn, {0, -1, 20}, true, 0, {}},
                      ChoiceCase{"group_without_bells",
                                 {pattern(1, 0), pattern(21, 2)},
                                 {0, 10, 5},
                                 kAllOn,
                                 {-1, -1, 20},
                                 true,
                                 std::nullopt,
                                 {{2, 21}}},
                      ChoiceCase{"switched_off_group_at_a_block",
                                 {pattern(1, 0)},
                                 kDefaultBells,
                                 {false, true, true},
                                 {0, 10, 20},
                                 false,
                                 std::nullopt,
                                 {}},
                      ChoiceCase{"switched_off_group_on_request",
                                 {pattern(1, 0)},
                                 kDefaultBells,
                                 {false, true, true},
                                 {0, 10, 20},
                                 true,
                                 std::nullopt,
                                 {{0, 1}}},
                      ChoiceCase{"group_without_a_pattern_takes_any",
                                 {pattern(0, 0)},
                                 kDefaultBells,
                                 kAllOn,
                                 {-1, 10, 20},
                                 true,
                                 std::nullopt,
                                 {{0, 0}}},
                      ChoiceCase{"one_group_asked_for",
                                 {pattern(1, 0), pattern(11, 1), pattern(21, 2)},
                                 kDefaultBells,
                                 kAllOn,
                                 {0, 10, 20},
                                 true,
                                 1,
                                 {{1, 11}}},
                      ChoiceCase{"a_block_changes_one_group",
                                 {pattern(1, 0), pattern(11, 1), pattern(21, 2)},
                                 kDefaultBells,
                                 kAllOn,
                                 {0, 10, 20},
                                 false,
                                 std::nullopt,
                                 {{2, 21}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velarin::testing
