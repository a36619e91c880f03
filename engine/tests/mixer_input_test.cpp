// Commands with wrong fields are refused whole and leave the mixer as it was.
#include <cmath>

#include "mixer_fixture.h"

namespace velarin::testing {
namespace {

constexpr double kNan = NAN;

class Input : public MixerTest {};

TEST_F(Input, ConfigWithABadFieldChangesNothing) {
  const std::vector<ConfigUpdate> bad{
      {.tempo = kNan, .master = 0.5},
      {.tempo = 0},
      {.tempo = -60},
      {.tempo = 1e300},
      {.master = INFINITY},
      {.volumes = std::array<double, 3>{0.5, kNan, 0.5}},
      {.enabled = std::array<double, 3>{1, kNan, 1}},
      {.tempo = 90, .assign = std::array<double, 15>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3}},
      {.assign = std::array<double, 15>{0, 0, 0.5, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
  };
  for (const auto& config : bad) {
    const auto reports = sink.all.size();
    EXPECT_NE(mixer.configure(config), nullptr);
    EXPECT_EQ(sink.all.size(), reports);
  }
  mixer.report();
  const auto* state = sink.all.back().as<StateReport>();
  EXPECT_EQ(state->tempo, 72);
}

TEST_F(Input, BadOrderFallsBackToTheNaturalOrder) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  auto order = std::array<double, 15>{13, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
  EXPECT_EQ(mixer.configure({.order = order}), nullptr);
  mixer.setPattern(2, patternOf(1, 2, {{0, 1, 1}}));
  mixer.start(std::nullopt, 0);
  render(1);
  EXPECT_EQ(strikes().at(0)->bell, 14);
}

TEST_F(Input, PatternsWithBadFieldsAreRefused) {
  const std::vector<Pattern> bad{
      patternOf(1, 0, {{0, 0, 1}}),    // voice 0
      patternOf(1, 0, {{0, 1.5, 1}}),  // half a voice
      patternOf(1, 0, {{kNan, 1, 1}}),    patternOf(1, 0, {{0, 1, kNan}}), patternOf(1, 3, {{0, 1, 1}}),
      patternOf(1, 0, {{0, 1, 1}}, 1, 0), patternOf(kNan, 0, {{0, 1, 1}}),
  };
  mixer.setPattern(0, patternOf(7, 0, {{0, 1, 1}}));
  for (const auto& pattern : bad) {
    EXPECT_NE(mixer.setPattern(0, pattern), nullptr);
    EXPECT_NE(mixer.setRandom(true, std::vector<Pattern>{patternOf(2, 0, {}), pattern}), nullptr);
  }
  EXPECT_NE(mixer.setPattern(3, patternOf(1, 0, {})), nullptr);
  EXPECT_NE(mixer.setPattern(kNan, patternOf(1, 0, {})), nullptr);
  EXPECT_EQ(mixer.pattern(0)->id, 7);
}

TEST_F(Input, TakesWithBadFieldsAreRefusedWithoutStarting) {
  const std::vector<Take> bad{
      {kNan, {}},
      {-1, {}},
      {1e300, {}},
      {8, {{0, 15, 1}}},
      {8, {{0, -1, 1}}},
      {8, {{0, 2.5, 1}}},
      {8, {{INFINITY, 2, 1}}},
      {8, {{0, 2, kNan}}},
  };
  for (const auto& take : bad) {
    EXPECT_NE(mixer.start(take, 0), nullptr);
    EXPECT_FALSE(mixer.playing());
    Arrangement arrangement;
    arrangement.take = take;
    arrangement.config.tempo = 100;
    EXPECT_NE(mixer.arrange(std::move(arrangement)), nullptr);
  }
  mixer.report();
  EXPECT_EQ(sink.all.back().as<StateReport>()->tempo, 72);
  EXPECT_EQ(mixer.patternRevision(), 0);
}

TEST_F(Input, UnsortedTakeEventsPlayInBeatOrder) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  mixer.start(Take{8, {{1, 3, 1}, {0.5, 2, 1}, {0, 1, 1}}}, 0);
  renderToBeat(1.5);
  std::vector<int> bells;
  for (const auto* s : strikes()) bells.push_back(s->bell);
  EXPECT_EQ(bells, (std::vector<int>{1, 2, 3}));
}

TEST_F(Input, BadBeatsBecomeZeroOrAreClamped) {
  const std::vector<std::pair<double, double>> cases{{kNan, 0}, {-5, 0}, {INFINITY, 10'000'000}, {3.5, 3.5}};
  for (const auto& [given, expected] : cases) {
    mixer.seek(given);
    EXPECT_EQ(mixer.beat(), expected);
  }
  mixer.start(Take{8, {}}, 20);
  EXPECT_EQ(mixer.beat(), 8);
}

TEST_F(Input, EmptyOrBrokenSoundsStaySilent) {
  SoundSet sounds = constantSounds(rate, 0.1, 1);
  sounds[3].clear();
  sounds[4].assign(100, NAN);
  mixer.setSamples(std::move(sounds));
  EXPECT_EQ(mixer.hit(3, 1), nullptr);
  EXPECT_TRUE(strikes().empty());
  EXPECT_EQ(mixer.hit(4, 1), nullptr);
  render(16);
  EXPECT_EQ(left.back(), 0);
}

TEST_F(Input, HitsAndRecordsWithBadFieldsAreRefused) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  for (const double bell : {-1.0, 15.0, 0.5, kNan}) EXPECT_NE(mixer.hit(bell, 1), nullptr);
  EXPECT_NE(mixer.hit(0, kNan), nullptr);
  EXPECT_NE(mixer.record(kNan), nullptr);
  EXPECT_FALSE(mixer.recording());
  EXPECT_NE(mixer.randomNow(4.0), nullptr);
  EXPECT_TRUE(strikes().empty());
}

}  // namespace
}  // namespace velarin::testing
