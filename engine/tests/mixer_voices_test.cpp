// Strikes, voice limits, levels, placement and the limiter.
#include <cmath>

#include "engine/mixer_output.h"
#include "mixer_fixture.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

class Voices : public MixerTest {
 protected:
  Voices() : MixerTest(48000) {}

  int releasing() const {
    int count = 0;
    for (int i = 0; i < mixer.voices().size(); ++i) count += mixer.voices()[i].release;
    return count;
  }
};

TEST_F(Voices, SoftLimitReleasesTheOldestAndHardLimitDrops) {
  mixer.setSamples(constantSounds(rate, 1, 0.01f));
  for (int i = 0; i < VoiceBank::kSoftLimit; ++i) mixer.hit(i % 15, 1);
  EXPECT_EQ(releasing(), 0);

  mixer.hit(0, 1);  // the 97th sounds and releases the oldest
  EXPECT_EQ(mixer.voices().size(), 97);
  EXPECT_EQ(releasing(), 1);
  EXPECT_TRUE(mixer.voices()[0].release);

  while (mixer.voices().size() < VoiceBank::kHardLimit) mixer.hit(0, 1);
  const auto strikesBefore = strikes().size();
  const int releasingBefore = releasing();
  mixer.hit(0, 1);
  EXPECT_EQ(mixer.voices().size(), VoiceBank::kHardLimit);
  EXPECT_EQ(strikes().size(), strikesBefore);   // dropped: no report
  EXPECT_EQ(releasing(), releasingBefore + 1);  // but it still releases one
}

TEST_F(Voices, ReleasedVoiceIsRemovedAfter1838Frames) {
  mixer.setSamples(constantSounds(rate, 1, 0.01f));
  mixer.hit(0, 1);
  mixer.pause();
  render(1838);
  EXPECT_EQ(mixer.voices().size(), 1);
  render(1);
  EXPECT_EQ(mixer.voices().size(), 0);
}

TEST_F(Voices, MasterGlidesWithoutAJump) {
  mixer.setSamples(constantSounds(rate, 2, 1));
  mixer.configure({.master = 0});
  render(static_cast<int>(rate));
  mixer.hit(0, 1);
  mixer.configure({.master = 1});
  const int twelveMs = static_cast<int>(0.012 * rate);
  render(twelveMs);
  // A voice is 0.2 of its sample before the master.
  EXPECT_NEAR(left.back() / 0.2, 1 - std::exp(-1), 0.001);
  EXPECT_EQ(left.back(), right.back());

  Capture quiet;
  Mixer fresh(rate, &quiet);
  fresh.setSamples(constantSounds(rate, 2, 1));
  fresh.configure({.master = 0});
  std::vector<float> settle(static_cast<std::size_t>(rate));
  fresh.render(settle, {});
  fresh.hit(0, 1);
  fresh.configure({.master = 1});
  std::vector<float> first(1);
  fresh.render(first, {});
  EXPECT_LT(first[0], 0.001);
}

struct LimitCase {
  double in;
  double out;
};

class Limiter : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limiter, Curve) {
  const auto [in, out] = GetParam();
  EXPECT_NEAR(softLimit(in), out, 0.0005);
  EXPECT_NEAR(softLimit(-in), -out, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Mixer, Limiter,
                         ::testing::Values(LimitCase{0.4, 0.4}, LimitCase{0.8, 0.8}, LimitCase{1.0, 0.918},
                                           LimitCase{1.2, 0.954}, LimitCase{1000, 0.97}),
                         [](const auto& info) { return "sum_" + numberName(info.param.in); });

TEST_F(Voices, OutputNeverExceedsTheLimiterCeiling) {
  mixer.setSamples(constantSounds(rate, 1, 1));
  mixer.configure({.master = 1});
  for (int i = 0; i < VoiceBank::kHardLimit; ++i) mixer.hit(i % 15, 1);
  render(256);
  for (const float sample : left) {
    EXPECT_LE(sample, 0.97f);
    EXPECT_GT(sample, 0.9f);
  }
  mixer.report();
  EXPECT_LE(sink.all.back().as<StateReport>()->peak, 0.97);
}

TEST_F(Voices, StereoPlacesGroupsAndTheBigGroupGetsItsVolume) {
  mixer.setSamples(constantSounds(rate, 1, 1));
  mixer.configure({.stereo = true});
  mixer.setPattern(2, patternOf(1, 2, {{0, 1, 1}}));
  mixer.start(std::nullopt, 0);
  render(4);
  const double master = 0.78;
  EXPECT_NEAR(left.back(), 0.8 * 0.2 * 0.45 * master, 1e-6);
  EXPECT_NEAR(right.back(), 0.8 * 0.2 * master, 1e-6);
}

TEST_F(Voices, ManualStrikesIgnoreGroupVolumesAndFollowThePlacement) {
  mixer.setSamples(constantSounds(rate, 1, 1));
  const auto assign = assignOf({-1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2});
  mixer.configure({.volumes = {0.1, 0.1, 0.1}, .assign = assign, .stereo = true});
  render(static_cast<int>(rate));  // let the volumes settle
  mixer.hit(1, 1);
  render(1);
  EXPECT_NEAR(left[0], 0.2 * 0.78, 1e-6);
  EXPECT_NEAR(right[0], 0.2 * 0.45 * 0.78, 1e-6);

  mixer.seek(40);
  mixer.hit(0, 1);  // not in use: centred, full gain, position beat modulo 32
  EXPECT_NEAR(strikes().back()->position, 8, 1e-9);
}

TEST_F(Voices, ScheduledStrikeOfASilencedBellIsNeitherHeardNorReportedNorRecorded) {
  mixer.setSamples(constantSounds(rate, 1, 1));
  const auto assign = assignOf({-1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2});
  mixer.configure({.enabled = {true, false, true}, .assign = assign});
  mixer.record(1);
  mixer.start(Take{4, {{0, 0, 1}, {0, 3, 1}}}, 0);
  render(8);
  EXPECT_TRUE(strikes().empty());
  EXPECT_EQ(left.back(), 0);
  mixer.finishRecord();
  EXPECT_TRUE(sink.of<RecordedReport>()[0]->recorded.empty());
}

TEST_F(Voices, RingingBellsKeepTheirSoundWhenSamplesAreReplaced) {
  mixer.configure({.master = 1});
  render(static_cast<int>(rate));
  mixer.setSamples(constantSounds(rate, 1, 0.5f));
  mixer.hit(0, 1);
  mixer.setSamples(constantSounds(rate, 1, 0.25f));
  render(1);
  EXPECT_NEAR(left[0], 0.5 * 0.2, 1e-6);
  mixer.hit(0, 1);
  render(1);
  EXPECT_NEAR(left[0], (0.5 + 0.25) * 0.2, 1e-6);
}

TEST_F(Voices, StrikeReportCarriesTheFrameOfItsFirstSample) {
  mixer.setSamples(constantSounds(rate, 1, 1));
  mixer.start(Take{4, {{0.002, 5, 1}}}, 0);
  std::vector<float> l(128);
  std::vector<float> r(128);
  mixer.render(l, r, 48000);
  const auto struck = sink.of<StrikeReport>();
  ASSERT_EQ(struck.size(), 1u);
  const double frame = struck[0]->report.audioTime * rate - 48000;
  EXPECT_GT(frame, 0);
  EXPECT_EQ(l[static_cast<int>(frame) - 1], 0);
  EXPECT_GT(l[static_cast<int>(frame)], 0);
}

}  // namespace
}  // namespace velarin::testing
