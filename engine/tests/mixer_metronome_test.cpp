// The metronome's click lands on the frame where the clock reaches each whole beat, for any
// block size; a count-in holds the clock for exactly one bar and clicks on its beats, before a
// start or a recording begun without playback.
#include <cmath>
#include <ostream>
#include <tuple>

#include "engine/mixer_inbox.h"
#include "mixer_fixture.h"

namespace velarin::testing {
namespace {

constexpr double kRate = 8000;

// The first frame of each sounding stretch after silence (no bell sounds here, only clicks).
std::vector<int64_t> onsets(const std::vector<float>& channel) {
  std::vector<int64_t> found;
  bool quiet = true;
  int silentRun = 0;
  for (std::size_t n = 0; n < channel.size(); ++n) {
    if (channel[n] != 0 && quiet) found.push_back(static_cast<int64_t>(n));
    silentRun = channel[n] == 0 ? silentRun + 1 : 0;
    quiet = channel[n] == 0 ? silentRun > 8 || quiet : false;
  }
  return found;
}

// The frame on which the clock first reaches `beat`.
int64_t beatFrame(double beat, double tempo) {
  return static_cast<int64_t>(std::ceil(beat * 60 * kRate / tempo - 1e-6));
}

class MetronomeTest : public MixerTest {
 protected:
  MetronomeTest() : MixerTest(kRate) {}

  std::vector<float> renderAll(int frames, int block) {
    std::vector<float> all;
    for (int done = 0; done < frames; done += block) {
      render(std::min(block, frames - done), block);
      all.insert(all.end(), left.begin(), left.end());
    }
    return all;
  }
};

struct ClickCase {
  const char* name;
  double tempo;
  int block;
};

class ClickOnBeats : public MetronomeTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickOnBeats, EachClickStartsOnTheFrameOfItsBeat) {
  const auto [name, tempo, block] = GetParam();
  mixer.configure({.tempo = tempo});
  mixer.setClick(true);
  mixer.start(std::nullopt, 0);
  const auto clicks = onsets(renderAll(static_cast<int>(beatFrame(5.5, tempo)), block));
  ASSERT_EQ(clicks.size(), 6u);
  for (int beat = 0; beat < 6; ++beat) EXPECT_EQ(clicks[beat], beatFrame(beat, tempo)) << "beat " << beat;
}

INSTANTIATE_TEST_SUITE_P(Tempi, ClickOnBeats,
                         ::testing::Values(ClickCase{"whole_frames", 120, 128}, ClickCase{"fractional_frames", 97, 128},
                                           ClickCase{"odd_blocks", 97, 37}, ClickCase{"fast", 251, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetronomeTest, ClickIsSilentWhenOffOrStopped) {
  mixer.start(std::nullopt, 0);
  EXPECT_TRUE(onsets(renderAll(16000, 128)).empty());
  mixer.setClick(true);
  mixer.stop();
  EXPECT_TRUE(onsets(renderAll(16000, 128)).empty());
}

TEST_F(MetronomeTest, ClicksFollowASeekFromMidBeat) {
  mixer.configure({.tempo = 120});
  mixer.setClick(true);
  mixer.start(std::nullopt, 0.5);
  const auto clicks = onsets(renderAll(10000, 128));
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], 2000);  // beat 1, half a beat after the start
  EXPECT_EQ(clicks[1], 6000);
}

class CountInTest : public MetronomeTest {
 protected:
  void SetUp() override {
    mixer.setSamples(constantSounds(kRate, 0.01, 0.0f));
    mixer.configure({.tempo = 97});
    mixer.setPattern(0, patternOf(1, 0, {{0, 1, 1}}, 1, 4));
  }

  double firstStrikeTime() const {
    const auto reports = sink.of<StrikeReport>();
    return reports.empty() ? -1 : reports.front()->report.audioTime;
  }
};

TEST_F(CountInTest, DelaysTheStartByExactlyOneBar) {
  mixer.countIn(4);
  mixer.start(std::nullopt, 0);
  const int64_t bar = std::llround(4 * 60 * kRate / 97);
  const auto clicks = onsets(renderAll(static_cast<int>(bar) - 1, 128));
  EXPECT_TRUE(sink.of<StrikeReport>().empty());
  EXPECT_EQ(mixer.beat(), 0);
  EXPECT_TRUE(mixer.playing());
  ASSERT_EQ(clicks.size(), 4u);
  for (int beat = 0; beat < 4; ++beat) EXPECT_EQ(clicks[beat], std::llround(beat * 60 * kRate / 97));
  renderAll(200, 128);
  EXPECT_DOUBLE_EQ(firstStrikeTime(), static_cast<double>(bar) / kRate);
}

TEST_F(CountInTest, CountsInOnceOnly) {
  mixer.countIn(3);
  mixer.start(std::nullopt, 0);
  renderAll(20000, 128);
  mixer.stop();
  sink.all.clear();
  const int64_t from = 20000;
  mixer.start(std::nullopt, 0);
  renderAll(200, 128);
  EXPECT_DOUBLE_EQ(firstStrikeTime(), static_cast<double>(from) / kRate);
}

TEST_F(CountInTest, StopEndsTheCountIn) {
  mixer.countIn(4);
  mixer.start(std::nullopt, 0);
  renderAll(3000, 128);
  mixer.stop();
  EXPECT_FALSE(mixer.countingIn());
  renderAll(40000, 128);
  EXPECT_TRUE(sink.of<StrikeReport>().empty());
  EXPECT_TRUE(onsets(renderAll(4000, 128)).empty());
}

TEST_F(CountInTest, InboxTakesWholeBeatsUpToEight) {
  MixerInbox inbox(mixer, &sink);
  for (double bad : {-1.0, 2.5, 9.0, std::nan("")}) EXPECT_NE(inbox.countIn(bad), nullptr) << bad;
  mixer.start(std::nullopt, 0);
  renderAll(10, 10);
  EXPECT_FALSE(mixer.countingIn());
  mixer.stop();
  EXPECT_EQ(inbox.countIn(8), nullptr);
  mixer.start(std::nullopt, 0);
  EXPECT_TRUE(mixer.countingIn());
}

// A recording begun without playback: the clock waits the count-in, strikes of the count-in
// are not recorded, the recorded beats and the time limit count from where the clock runs.
TEST_F(CountInTest, RecordingWithoutPlaybackCountsInFirst) {
  mixer.countIn(4);
  mixer.record(1);
  const int64_t bar = std::llround(4 * 60 * kRate / 97);
  mixer.hit(3, 1);
  const auto clicks = onsets(renderAll(static_cast<int>(bar) - 64, 128));
  EXPECT_EQ(clicks.size(), 4u);
  EXPECT_EQ(mixer.beat(), 0);
  EXPECT_TRUE(mixer.recording());
  mixer.hit(4, 1);
  renderAll(64, 128);
  mixer.hit(5, 1);
  renderAll(static_cast<int>(beatFrame(1, 97)), 128);
  mixer.hit(6, 1);
  mixer.finishRecord();
  const auto recorded = sink.of<RecordedReport>();
  ASSERT_EQ(recorded.size(), 1u);
  ASSERT_EQ(recorded[0]->recorded.size(), 2u);
  EXPECT_EQ(recorded[0]->recorded[0].bell, 5);
  EXPECT_EQ(recorded[0]->recorded[0].beat, 0);
  EXPECT_EQ(recorded[0]->recorded[1].bell, 6);
  EXPECT_NEAR(recorded[0]->recorded[1].beat, 1, 97 / (60 * kRate));
}

TEST_F(CountInTest, RecordingLimitCountsFromTheEndOfTheCountIn) {
  mixer.configure({.tempo = 10});
  mixer.countIn(8);
  mixer.record(1);
  const int countInFrames = static_cast<int>(std::llround(8 * 60 * kRate / 10));
  renderAll(static_cast<int>(Recorder::kMaxRecordingSeconds * kRate) + countInFrames - 1024, 1024);
  EXPECT_TRUE(mixer.recording());
  renderAll(2048, 1024);
  EXPECT_FALSE(mixer.recording());
}

TEST_F(CountInTest, RecordingDuringPlaybackDoesNotCountIn) {
  mixer.start(std::nullopt, 0);
  renderAll(1000, 100);
  mixer.countIn(4);
  mixer.record(1);
  EXPECT_FALSE(mixer.countingIn());
}

}  // namespace
}  // namespace velarin::testing
