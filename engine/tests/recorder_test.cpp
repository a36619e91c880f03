// The recorder on its own: the event cap, the five-minute limit, the shortest length and
// what the "recorded" report holds at each.
#include <gtest/gtest.h>

#include <string>

#include "engine/recorder.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

constexpr double kRate = 100;

struct LimitCase {
  std::string name;
  int strikes;     // added one per frame from the start
  int64_t frames;  // frames since the start when the limit is asked about
  bool reached;
};

class RecorderLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RecorderLimit, EndsAtTheCapOrAfterFiveMinutes) {
  const auto& c = GetParam();
  Recorder recorder;
  const int64_t startFrame = 500;  // limits count from the recording's own start
  recorder.begin(1, 0, startFrame);
  for (int i = 0; i < c.strikes; ++i) recorder.add(i * 0.01, i % 15, 1);
  EXPECT_EQ(recorder.limitReached(startFrame + c.frames, kRate), c.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, RecorderLimit,
    ::testing::Values(LimitCase{"empty", 0, 0, false}, LimitCase{"one_strike_below_the_cap", 11999, 100, false},
                      LimitCase{"at_the_cap", 12000, 100, true}, LimitCase{"one_frame_before_300_s", 0, 29999, false},
                      LimitCase{"at_300_s", 0, 30000, true}, LimitCase{"both", 12000, 30000, true}),
    [](const auto& info) { return info.param.name; });

TEST(Recorder, NoLimitWithoutARecording) {
  Recorder recorder;
  EXPECT_FALSE(recorder.limitReached(1'000'000, kRate));
  recorder.begin(1, 0, 0);
  recorder.finish(1);
  EXPECT_FALSE(recorder.limitReached(1'000'000, kRate));
}

struct LengthCase {
  double start;
  double end;
  double length;
};

class RecordedLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RecordedLength, IsTheBeatsSinceTheStartAndAtLeastFour) {
  const auto [start, end, length] = GetParam();
  Recorder recorder;
  recorder.begin(9, start, 0);
  const auto report = recorder.finish(end);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->recordId, 9);
  EXPECT_EQ(report->length, length);
  EXPECT_TRUE(report->events.empty());
  EXPECT_FALSE(recorder.recording());
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecordedLength,
                         ::testing::Values(LengthCase{0, 0, 4}, LengthCase{10, 12, 4}, LengthCase{10, 14, 4},
                                           LengthCase{10, 17.5, 7.5}, LengthCase{0, 300, 300}),
                         [](const auto& info) {
                           return "from_" + numberName(info.param.start) + "_to_" + numberName(info.param.end);
                         });

TEST(Recorder, EventsCountFromTheStartAndNeverBeforeIt) {
  Recorder recorder;
  recorder.add(1, 3, 1);  // not recording: lost
  recorder.begin(1, 10, 0);
  recorder.add(9.5, 1, 0.5);
  recorder.add(12.25, 14, 0.8);
  const auto report = recorder.finish(13);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->events.size(), 2u);
  EXPECT_EQ(report->events[0].beat, 0);
  EXPECT_EQ(report->events[0].bell, 1);
  EXPECT_EQ(report->events[1].beat, 2.25);
  EXPECT_EQ(report->events[1].velocity, 0.8);
  EXPECT_FALSE(recorder.finish(14));  // delivered once
}

TEST(Recorder, ANewRecordingStartsEmpty) {
  Recorder recorder;
  recorder.begin(1, 0, 0);
  recorder.add(1, 2, 1);
  recorder.finish(2);
  recorder.begin(2, 5, 0);
  const auto report = recorder.finish(6);
  EXPECT_EQ(report->recordId, 2);
  EXPECT_TRUE(report->events.empty());
}

// Strikes keep sounding until the limit is next checked; the report holds those that fit
// the reserve, and adding past it allocates nothing.
TEST(Recorder, StrikesPastTheCapFillOnlyTheReserve) {
  Recorder recorder;
  recorder.begin(1, 0, 0);
  const int reserve = Recorder::kMaxRecordedEvents + VoiceBank::kHardLimit;
  for (int i = 0; i < reserve + 10; ++i) recorder.add(i * 0.01, 0, 1);
  const auto report = recorder.finish(200);
  EXPECT_EQ(report->events.size(), static_cast<std::size_t>(reserve));
  EXPECT_EQ(report->events.back().beat, (reserve - 1) * 0.01);
}

}  // namespace
}  // namespace velarin::testing
