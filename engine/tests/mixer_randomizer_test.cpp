// The generator, the 32-beat replacement and "change now".
#include <cmath>

#include "engine/random_generator.h"
#include "mixer_fixture.h"

namespace velarin::testing {
namespace {

TEST(RandomGenerator, FirstThreeValues) {
  RandomGenerator random;
  const std::array<uint32_t, 3> seeds{2987172410u, 660622417u, 245635452u};
  const std::array<double, 3> values{0.6955053, 0.1538131, 0.0571915};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(random.next(), values[i], 1e-7);
    EXPECT_EQ(random.seed(), seeds[i]);
  }
}

// Ids: group × 10 + n, so a report tells the group it belongs to.
std::vector<Pattern> poolOf(std::array<int, 3> perGroup, double count = 1) {
  std::vector<Pattern> pool;
  for (int g = 0; g < 3; ++g) {
    for (int n = 0; n < perGroup[g]; ++n) pool.push_back(patternOf(g * 10 + n, g, {{0, 1, 1}}, count));
  }
  return pool;
}

class Randomizer : public MixerTest {
 protected:
  Randomizer() : MixerTest(2000) {
    mixer.configure({.tempo = 300});
    for (int g = 0; g < 3; ++g) mixer.setPattern(g, patternOf(g * 10, g, {{0, 1, 1}}));
  }

  std::vector<const RandomizedReport*> randomized() const {
    std::vector<const RandomizedReport*> found;
    for (const auto* c : sink.of<RandomizedReport>()) found.push_back(c->as<RandomizedReport>());
    return found;
  }

  // Beats at which replacements happened, from the reported positions' blocks.
  std::vector<double> changeBeats() const {
    std::vector<double> beats;
    for (const auto* c : sink.of<RandomizedReport>()) {
      beats.push_back(c->report.audioTime * 300 / 60);
    }
    return beats;
  }
};

TEST_F(Randomizer, ChangesOneGroupEvery32BeatsAndNothingBefore) {
  mixer.setRandom(true, poolOf({3, 3, 3}));
  mixer.start(std::nullopt, 0);
  renderToBeat(100);
  const auto beats = changeBeats();
  ASSERT_EQ(beats.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(beats[i], 32.0 * (i + 1), 0.01);
  for (const auto* r : randomized()) {
    EXPECT_EQ(static_cast<int>(r->id) / 10, r->group);
    EXPECT_NEAR(std::fmod(r->position + 1, 32), 1, 0.01);  // on the block's first beat
  }
}

TEST_F(Randomizer, TurnedOnMidBlockWaitsForTheNextBlock) {
  mixer.start(std::nullopt, 40);
  mixer.setRandom(true, poolOf({3, 3, 3}));
  renderToBeat(70);
  const auto beats = changeBeats();
  ASSERT_EQ(beats.size(), 1u);
  EXPECT_NEAR(beats[0] + 40, 64, 0.01);
}

TEST_F(Randomizer, SwitchedOffGroupChangesOnlyOnRequest) {
  mixer.configure({.enabled = {false, true, true}});
  mixer.setRandom(true, poolOf({3, 0, 0}));
  mixer.start(std::nullopt, 0);
  renderToBeat(70);
  EXPECT_TRUE(randomized().empty());

  mixer.randomNow(std::nullopt);
  ASSERT_EQ(randomized().size(), 1u);
  EXPECT_EQ(randomized()[0]->group, 0);
}

TEST_F(Randomizer, ChangeNowWhileStoppedChangesEveryGroupAndStrikesNothing) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  mixer.setRandom(false, poolOf({2, 2, 2}));
  mixer.seek(40);
  const auto statesBefore = sink.of<StateReport>().size();
  mixer.randomNow(std::nullopt);
  const auto changed = randomized();
  ASSERT_EQ(changed.size(), 3u);
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(changed[g]->group, g);
    EXPECT_EQ(changed[g]->id, g * 10 + 1);  // the only alternative
    EXPECT_EQ(mixer.pattern(g)->id, g * 10 + 1);
    EXPECT_EQ(changed[g]->position, 8);
  }
  EXPECT_EQ(sink.of<StateReport>().back(), &sink.all.back());
  EXPECT_EQ(sink.of<StateReport>().size(), statesBefore + 1);
  render(1000);
  EXPECT_TRUE(strikes().empty());
}

TEST_F(Randomizer, GroupsWithoutAlternativesAreNotCandidates) {
  // Small group of 2 bells: a 3-voice pattern does not fit; the others have only their own.
  mixer.configure({.assign = assignOf({-1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2})});
  auto pool = poolOf({1, 1, 1});
  pool.push_back(patternOf(5, 0, {{0, 3, 1}}, 3));
  mixer.setRandom(false, pool);
  const auto reportsBefore = sink.all.size();
  mixer.randomNow(std::nullopt);
  EXPECT_TRUE(randomized().empty());
  EXPECT_EQ(sink.all.size(), reportsBefore + 1);  // the state report only
}

TEST_F(Randomizer, ChangeNowIsIgnoredInTakeMode) {
  mixer.setRandom(false, poolOf({3, 3, 3}));
  mixer.start(Take{8, {}}, 0);
  mixer.randomNow(0.0);
  EXPECT_TRUE(randomized().empty());
}

TEST_F(Randomizer, SameSelectionGivesTheSameSequenceInAFreshMixer) {
  const auto run = [] {
    Capture sink;
    Mixer mixer(2000, &sink);
    mixer.configure({.tempo = 300});
    mixer.setRandom(true, poolOf({3, 3, 3}));
    mixer.start(std::nullopt, 0);
    std::vector<float> block(128);
    while (mixer.beat() < 200) mixer.render(block, {});
    std::vector<double> ids;
    for (const auto* c : sink.of<RandomizedReport>()) ids.push_back(c->as<RandomizedReport>()->id);
    return ids;
  };
  const auto first = run();
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace velarin::testing
