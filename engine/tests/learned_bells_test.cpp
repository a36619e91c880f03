/*
 * Tests bell learning on synthetic recordings built by mixing struck tones of chosen pitch at
 * chosen times into silence. Each recording goes through learnBells at a fixed rate, tempo and
 * sensitivity, and the learned samples, events, length and progress are checked against the
 * strikes that were placed. Event beats are turned back into seconds, so strike times can be
 * compared directly. Silent or tiny input, too many distinct pitches, and a bad rate or tempo are
 * also covered.
 */
#include "engine/learned_bells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "synthetic_bell.h"

namespace velarin {
namespace {

// Every recording and every frame-to-second conversion in these tests uses this one rate.
constexpr double kRate = 11025;
// At 120 beats per minute a beat lasts 0.5 s, which strikeSeconds relies on.
constexpr double kBpm = 120;

struct Strike {
  double seconds;
  double hz;
};

// The buffer has floor(seconds × kRate) frames, and each strike is added into it at amplitude 0.4.
// For example, 5.5 s gives floor(60637.5) = 60637 frames.
std::vector<float> recording(double seconds, const std::vector<Strike>& strikes) {
  std::vector<float> pcm(static_cast<std::size_t>(seconds * kRate), 0.0f);
  for (const Strike& s : strikes) testing::addStrike(pcm, kRate, s.seconds, s.hz, 0.4);
  return pcm;
}

// The progress callback records every reported value only when a vector is passed in. Otherwise it
// ignores them.
Outcome<LearnedBells> learn(const std::vector<float>& pcm, std::vector<double>* progress = nullptr) {
  return learnBells({.pcm = pcm, .rate = kRate, .bpm = kBpm, .sensitivity = 0}, [&](double p) {
    if (progress) progress->push_back(p);
  });
}

// Keeps one bell's events in their stored order and converts each beat to seconds. For example,
// beat 1.6 × 60 / 120 = 0.8 s.
std::vector<double> strikeSeconds(const LearnedBells& learned, int bell) {
  std::vector<double> out;
  for (const auto& e : learned.events) {
    if (e.bell == bell) out.push_back(e.beat * 60 / kBpm);
  }
  return out;
}

// Two bells taking turns, the high one five times, the low one four.
std::vector<Strike> alternating() {
  // The high bell sounds at 0.3, 1.3, … 4.3 s and the low bell at 0.8, … 3.8 s, so the strikes
  // alternate every half second.
  std::vector<Strike> strikes;
  for (int i = 0; i < 5; ++i) strikes.push_back({0.3 + i * 1.0, 1500});
  for (int i = 0; i < 4; ++i) strikes.push_back({0.8 + i * 1.0, 400});
  return strikes;
}

TEST(LearnedBells, FindsEachBellAndOrdersThemFromTheHighest) {
  std::vector<double> progress;
  auto result = learn(recording(5.5, alternating()), &progress);
  ASSERT_TRUE(result.ok());
  const LearnedBells& learned = result.value;
  // Exactly two voices are expected, and index 0 must be the higher pitch.
  ASSERT_EQ(learned.samples.size(), 2u);
  EXPECT_GT(learned.samples[0].hz, learned.samples[1].hz);
  std::vector<double> high = strikeSeconds(learned, 0), low = strikeSeconds(learned, 1);
  ASSERT_EQ(high.size(), 5u);
  ASSERT_EQ(low.size(), 4u);
  for (std::size_t i = 0; i < high.size(); ++i) EXPECT_NEAR(high[i], 0.3 + i * 1.0, 0.05) << i;
  for (std::size_t i = 0; i < low.size(); ++i) EXPECT_NEAR(low[i], 0.8 + i * 1.0, 0.05) << i;
  EXPECT_TRUE(std::is_sorted(learned.events.begin(), learned.events.end(),
                             [](const auto& a, const auto& b) { return a.beat < b.beat; }));
  for (const auto& e : learned.events) {
    // Every learned event carries the fixed confidence 0.6 and a velocity within [0.3, 1].
    EXPECT_EQ(e.confidence, 0.6);
    EXPECT_TRUE(e.velocity >= 0.3 && e.velocity <= 1);
  }
  // The length is in beats: the recording's seconds times 2 at 120 bpm, or 60637 / 11025 × 2 ≈
  // 10.9995.
  EXPECT_DOUBLE_EQ(learned.length, std::floor(5.5 * kRate) / kRate * 2);
  ASSERT_FALSE(progress.empty());
  // Progress must end at exactly 1 and never go down.
  EXPECT_EQ(progress.back(), 1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// A sample runs from 8 ms before the voice's first strike to 25 ms before its second, or
// for 3 s; it fades in from 0 and peaks at 0.75.
TEST(LearnedBells, SamplesAreCutFromTheFirstStrikeToTheNext) {
  struct Case {
    std::string name;
    double seconds;
    std::vector<Strike> strikes;
  };
  std::vector<Case> cases = {
      {"struck again after 0.5 s", 5.5, alternating()},
      {"heard once", 5, {{0.5, 1500}, {1.2, 400}}},
      {"struck in the first 8 ms", 2, {{0.0, 900}}},
  };
  for (const Case& c : cases) {
    auto result = learn(recording(c.seconds, c.strikes));
    ASSERT_TRUE(result.ok()) << c.name;
    ASSERT_FALSE(result.value.samples.empty()) << c.name;
    for (const LearnedSample& sample : result.value.samples) {
      std::vector<double> onsets = strikeSeconds(result.value, sample.bell);
      ASSERT_FALSE(onsets.empty()) << c.name;
      // The sample ends 25 ms before the voice's second onset, but never more than 3 s past its
      // first. With learned onsets of 0.3 and 1.3 s this gives min(3.3, 1.275) = 1.275 s.
      double end = std::min(onsets[0] + 3, (onsets.size() > 1 ? onsets[1] : onsets[0] + 3) - 0.025);
      // The start is 8 ms before the first onset, clamped at frame 0. A strike at 0.0 s would give
      // −88.2, which becomes 0.
      auto begin = std::max(0.0, std::floor((onsets[0] - 0.008) * kRate));
      auto finish = std::min(c.seconds * kRate, std::floor(end * kRate));
      // With onsets of exactly 0.3 and 1.3 s, floor(14056.875) − floor(3219.3) = 10837 frames. At
      // least one frame is always expected.
      EXPECT_EQ(static_cast<double>(sample.pcm.size()), std::max(1.0, finish - begin)) << c.name << " " << sample.bell;
      // The longest possible sample is 3.008 s, which is 33163 frames, plus one frame of slack.
      EXPECT_LE(sample.pcm.size(), static_cast<std::size_t>(3.008 * kRate) + 1);
      EXPECT_EQ(sample.pcm.front(), 0.0f) << c.name;
      float peak = 0;
      for (float v : sample.pcm) peak = std::max(peak, std::abs(v));
      EXPECT_NEAR(peak, 0.75, 1e-6) << c.name;
    }
  }
}

// Silence, a single frame and an empty buffer must all succeed and learn nothing.
TEST(LearnedBells, RecordingsWithoutStrikesLearnNothing) {
  struct Case {
    std::string name;
    std::vector<float> pcm;
  };
  std::vector<Case> cases = {
      {"silence", std::vector<float>(2 * 11025, 0.0f)},
      {"one sample", {0.5f}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    auto result = learn(c.pcm);
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_TRUE(result.value.events.empty()) << c.name;
    EXPECT_TRUE(result.value.samples.empty()) << c.name;
  }
}

// Twelve pitches fall by a factor of 0.84 from 2400 Hz, struck 0.3 s apart in three rounds 4 s
// apart. Every event must refer to one of the returned samples.
TEST(LearnedBells, LearnsAtMostTenVoices) {
  std::vector<Strike> strikes;
  for (int round = 0; round < 3; ++round) {
    for (int bell = 0; bell < 12; ++bell)
      strikes.push_back({0.2 + round * 4.0 + bell * 0.3, 2400 * std::pow(0.84, bell)});
  }
  auto result = learn(recording(12.5, strikes));
  ASSERT_TRUE(result.ok());
  EXPECT_GE(result.value.samples.size(), 2u);
  EXPECT_LE(result.value.samples.size(), 10u);
  for (const auto& e : result.value.events) EXPECT_LT(e.bell, static_cast<int>(result.value.samples.size()));
}

// A zero rate and a NaN tempo must each be refused with their own error.
TEST(LearnedBells, RejectsABadRateOrTempo) {
  std::vector<float> pcm(100, 0.1f);
  EXPECT_EQ(learnBells({.pcm = pcm, .rate = 0, .bpm = 60, .sensitivity = 0}, [](double) {}).error, Error::kBadRate);
  EXPECT_EQ(learnBells({.pcm = pcm, .rate = kRate, .bpm = NAN, .sensitivity = 0}, [](double) {}).error,
            Error::kBadTempo);
}

}  // namespace
}  // namespace velarin
