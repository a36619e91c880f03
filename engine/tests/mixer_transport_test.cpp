// Clock, scheduling, seeking, pending patterns, arrangement and recording.
#include <cmath>

#include "mixer_fixture.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

constexpr double kNear = 0.001;

class Transport : public MixerTest {
 protected:
  Transport() { mixer.setSamples(constantSounds(rate, 0.05, 0.1f)); }

  std::vector<int> struckBells() const {
    std::vector<int> bells;
    for (const auto* s : strikes()) bells.push_back(s->bell);
    return bells;
  }
};

struct StartCase {
  double beat;
  double firstPosition;
};

class StartAt : public Transport, public ::testing::WithParamInterface<StartCase> {};

// A start or resume never replays the sixteenth before the destination and plays one
// exactly on it once, in the first frame.
TEST_P(StartAt, PlaysFromTheNextSixteenth) {
  const auto [beat, firstPosition] = GetParam();
  mixer.setPattern(0, everySixteenth(1, 0));
  mixer.start(std::nullopt, beat);
  renderToBeat(beat + 0.4);
  const auto struck = strikes();
  ASSERT_FALSE(struck.empty());
  EXPECT_NEAR(struck[0]->position, firstPosition, kNear);
  const auto onFirst = std::count_if(struck.begin(), struck.end(),
                                     [&](auto* s) { return std::fabs(s->position - firstPosition) < kNear; });
  EXPECT_EQ(onFirst, 1);
  if (beat == firstPosition) {
    EXPECT_EQ(sink.of<StrikeReport>()[0]->report.audioTime, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Mixer, StartAt, ::testing::Values(StartCase{0, 0}, StartCase{5.3, 5.5}, StartCase{5.25, 5.25}),
                         [](const auto& info) { return "beat_" + numberName(info.param.beat); });

TEST_F(Transport, PendingPatternEntersOnTheNextWholeBeatAtTheCommonPosition) {
  mixer.setPattern(0, everySixteenth(1, 0));
  mixer.start(std::nullopt, 0);
  renderToBeat(10.6);
  const auto revision = mixer.patternRevision();
  mixer.setPattern(0, everySixteenth(2, 0, 2));
  EXPECT_TRUE(sink.all.back().as<StateReport>()->pending[0]);
  EXPECT_EQ(mixer.pattern(0)->id, 1);
  EXPECT_EQ(mixer.patternRevision(), revision);

  renderToBeat(11.5);
  const auto struck = strikes();
  const auto first = std::find_if(struck.begin(), struck.end(), [](auto* s) { return s->bell == 1; });
  ASSERT_NE(first, struck.end());
  EXPECT_NEAR((*first)->position, 11, kNear);
  EXPECT_EQ(mixer.patternRevision(), revision + 1);
  EXPECT_EQ(mixer.pattern(0)->id, 2);
}

TEST_F(Transport, PatternPickedWhileStoppedSoundsAtOnce) {
  mixer.setPattern(1, everySixteenth(1, 1));
  EXPECT_EQ(mixer.pattern(1)->id, 1);
  EXPECT_EQ(mixer.patternRevision(), 1);
  EXPECT_FALSE(sink.all.back().as<StateReport>()->pending[1]);
}

TEST_F(Transport, TakeSeekPlaysAnEventExactlyAtTheDestinationOnly) {
  mixer.start(Take{16, {{3.999, 1, 1}, {4, 2, 1}, {4.5, 3, 1}}}, 4);
  renderToBeat(4.6);
  EXPECT_EQ(struckBells(), (std::vector<int>{2, 3}));
}

TEST_F(Transport, TakeEndEndsPlaybackAndDeliversTheRecording) {
  mixer.configure({.tempo = 60});
  mixer.record(7);
  mixer.start(Take{8, {{0, 4, 0.5}}}, 0);
  render(static_cast<int>(9 * rate));

  const auto ended = sink.of<EndedReport>();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NEAR(ended[0]->report.audioTime, 8, 2 / rate);
  const auto recorded = sink.of<RecordedReport>();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]->report.audioTime, ended[0]->report.audioTime);
  EXPECT_EQ(recorded[0]->as<RecordedReport>()->recordId, 7);
  EXPECT_NEAR(recorded[0]->as<RecordedReport>()->length, 8, kNear);
  ASSERT_EQ(recorded[0]->recorded.size(), 1u);
  EXPECT_EQ(recorded[0]->recorded[0].bell, 4);
  EXPECT_EQ(recorded[0]->recorded[0].velocity, 0.5);
  EXPECT_FALSE(mixer.playing());
  EXPECT_FALSE(mixer.recording());
}

TEST_F(Transport, ShortRecordingLastsFourBeats) {
  mixer.configure({.tempo = 60});
  mixer.record(1);
  render(static_cast<int>(2 * rate));
  mixer.finishRecord();
  const auto recorded = sink.of<RecordedReport>();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]->as<RecordedReport>()->length, 4);
  EXPECT_TRUE(recorded[0]->recorded.empty());
}

TEST_F(Transport, RecordingCountsHitsFromItsStart) {
  mixer.configure({.tempo = 60});
  render(static_cast<int>(rate));  // the stopped clock stands
  mixer.record(1);
  render(static_cast<int>(rate));  // a recording runs the clock
  mixer.hit(3, 0.7);
  mixer.finishRecord();
  const auto& events = sink.of<RecordedReport>()[0]->recorded;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].beat, 1, kNear);
  EXPECT_EQ(events[0].bell, 3);
}

TEST_F(Transport, NewRecordingDeliversTheRunningOne) {
  mixer.record(1);
  mixer.hit(2, 1);
  mixer.record(2);
  const auto recorded = sink.of<RecordedReport>();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]->as<RecordedReport>()->recordId, 1);
  EXPECT_EQ(recorded[0]->recorded.size(), 1u);
  EXPECT_TRUE(mixer.recording());
}

TEST(RecordingLimits, EndsAfterFiveMinutes) {
  Capture sink;
  Mixer mixer(100, &sink);
  mixer.record(1);
  std::vector<float> left(100);
  for (int second = 0; second < 299; ++second) mixer.render(left, {});
  EXPECT_TRUE(mixer.recording());
  mixer.render(left, {});
  EXPECT_FALSE(mixer.recording());
  ASSERT_EQ(sink.of<RecordedReport>().size(), 1u);
  EXPECT_EQ(sink.of<RecordedReport>()[0]->report.audioTime, 299.99);
  EXPECT_NEAR(sink.of<RecordedReport>()[0]->as<RecordedReport>()->length, 72 * 5, 1e-9);  // five minutes of beats
}

TEST(RecordingLimits, EndsAt12000Strikes) {
  Capture sink;
  Mixer mixer(1000, &sink);
  SoundSet sounds;
  for (auto& sound : sounds) sound.assign(1, 0.1f);
  mixer.setSamples(std::move(sounds));
  mixer.configure({.tempo = 300});
  Take take{200, {}};
  for (int i = 0; i < 12010; ++i) take.events.push_back({i * 0.01, i % 15, 1});
  mixer.record(1);
  mixer.start(std::move(take), 0);
  std::vector<float> left(128);
  while (mixer.recording()) mixer.render(left, {});
  const auto* recorded = sink.of<RecordedReport>().at(0);
  ASSERT_EQ(recorded->recorded.size(), 12000u);
  // The 12,000th strike at beat 119.99 ends the recording after its frame.
  EXPECT_NEAR(recorded->recorded.back().beat, 119.99, 1e-9);
  EXPECT_NEAR(recorded->as<RecordedReport>()->length, 119.995, 1e-9);
}

TEST_F(Transport, SeekIsRefusedWhileRecordingButStillReported) {
  mixer.record(1);
  mixer.seek(10);
  EXPECT_EQ(mixer.beat(), 0);
  EXPECT_EQ(sink.all.back().as<StateReport>()->beat, 0);
}

TEST_F(Transport, ArrangementWrapsATakeAndSkipsItsPast) {
  mixer.start(std::nullopt, 40);
  Arrangement arrangement;
  arrangement.take = Take{32, {{7.5, 0, 1}, {8.25, 1, 1}}};
  mixer.arrange(std::move(arrangement));
  EXPECT_EQ(mixer.beat(), 8);
  renderToBeat(9);
  EXPECT_EQ(struckBells(), std::vector<int>{1});
}

TEST_F(Transport, ArrangementOnASixteenthDoesNotStrikeItAgain) {
  mixer.setPattern(0, everySixteenth(1, 0));
  mixer.start(std::nullopt, 2);
  Arrangement arrangement;
  arrangement.patterns[0] = everySixteenth(1, 0);
  mixer.arrange(std::move(arrangement));
  renderToBeat(2.3);
  const auto struck = strikes();
  ASSERT_EQ(struck.size(), 1u);
  EXPECT_NEAR(struck[0]->position, 2.25, kNear);
}

TEST_F(Transport, VoiceBeyondTheGroupIsSkipped) {
  mixer.setPattern(0, patternOf(1, 0, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, 4));
  mixer.start(std::nullopt, 0);
  render(1);
  EXPECT_EQ(struckBells(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Transport, StopReturnsToTheStartAndPauseKeepsThePosition) {
  mixer.start(std::nullopt, 3);
  render(100);
  mixer.pause();
  const double paused = mixer.beat();
  render(100);
  EXPECT_EQ(mixer.beat(), paused);
  mixer.stop();
  EXPECT_EQ(mixer.beat(), 0);
}

struct PeriodicCase {
  double rate;
  int block;
  int blocksBetweenReports;
};

class Periodic : public ::testing::TestWithParam<PeriodicCase> {};

TEST_P(Periodic, StateReportsComeAboutEvery25thOfASecond) {
  const auto [rate, block, every] = GetParam();
  Capture sink;
  Mixer mixer(rate, &sink);
  std::vector<float> left(block);
  std::vector<float> right(block);
  std::vector<int> reportedAt;
  for (int b = 1; b <= 3 * every; ++b) {
    const auto before = sink.all.size();
    mixer.render(left, right);
    if (sink.all.size() > before) reportedAt.push_back(b);
  }
  EXPECT_EQ(reportedAt, (std::vector<int>{every, 2 * every, 3 * every}));
}

INSTANTIATE_TEST_SUITE_P(Mixer, Periodic,
                         ::testing::Values(PeriodicCase{48000, 128, 15}, PeriodicCase{44100, 128, 14},
                                           PeriodicCase{44100, 1024, 2}),
                         [](const auto& info) {
                           return "rate_" + numberName(info.param.rate) + "_block_" + std::to_string(info.param.block);
                         });

TEST_F(Transport, ReportsCarryTheTransportIdAndTheAudioTime) {
  mixer.adoptTransportId(5);
  mixer.adoptTransportId(5.5);  // not an integer: ignored
  mixer.setAudioFrame(static_cast<int64_t>(rate * 2));
  mixer.seek(1);
  EXPECT_EQ(sink.all.back().report.transportId, 5);
  EXPECT_EQ(sink.all.back().report.audioTime, 2);
}

// An export's ring-out: the clock stands, nothing new is struck, and the bells already
// sounding ring on without a release.
TEST_F(Transport, HaltStopsTheClockAndLetsTheVoicesRingOn) {
  mixer.setSamples(constantSounds(rate, 1, 0.1f));
  mixer.setPattern(0, everySixteenth(1, 0));
  mixer.start(std::nullopt, 0);
  renderToBeat(1);
  const auto struck = strikes().size();
  const auto beat = mixer.beat();
  mixer.halt();
  render(128);
  EXPECT_FALSE(mixer.playing());
  EXPECT_EQ(mixer.beat(), beat);
  EXPECT_EQ(strikes().size(), struck);
  ASSERT_GT(mixer.voices().size(), 0);
  for (int i = 0; i < mixer.voices().size(); ++i) EXPECT_FALSE(mixer.voices()[i].release);
}

}  // namespace
}  // namespace velarin::testing
