/*
 * Tests analyzeUnknown on synthetic recordings made of struck tones at 11025 Hz. The tests cover
 * strike detection and bell naming, template matching, merging of close onsets, failure when
 * nothing is struck, and rejection of bad rates and tempi. recording adds each Strike to silence
 * through testing::addStrike. analyze calls analyzeUnknown at 120 bpm with sensitivity 0 and a
 * progress callback that ignores its value.
 */
#include "engine/analyze_unknown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/bell_model.h"
#include "synthetic_bell.h"

namespace velarin {
namespace {

constexpr double kRate = 11025;

// Pitch falls with the cube root of weight: a bell of weight 3 sounds at 932.327 Hz, and one of
// weight 24 at half that.
double ladderHz(int bell) { return 932.327 * std::cbrt(3.0 / bells::kWeights[static_cast<std::size_t>(bell)]); }

struct Strike {
  double seconds;
  double hz;
  double amplitude = 0.5;
};

std::vector<float> recording(double seconds, const std::vector<Strike>& strikes) {
  // The length is truncated to whole samples.
  std::vector<float> pcm(static_cast<std::size_t>(seconds * kRate), 0.0f);
  for (const auto& s : strikes) testing::addStrike(pcm, kRate, s.seconds, s.hz, s.amplitude);
  return pcm;
}

Outcome<UnknownAnalysis> analyze(const std::vector<float>& pcm, std::span<const BellTemplate> templates = {}) {
  return analyzeUnknown({.pcm = pcm, .rate = kRate, .bpm = 120, .sensitivity = 0, .templates = templates},
                        [](double) {});
}

TEST(AnalyzeUnknown, FindsStrikesAndNamesThemByTheWeightLadder) {
  auto pcm = recording(5, {{0.5, ladderHz(0)}, {1.5, ladderHz(5)}, {2.5, ladderHz(0)}, {3.5, ladderHz(12)}});
  std::vector<double> reported;
  auto result = analyzeUnknown({.pcm = pcm, .rate = kRate, .bpm = 120, .sensitivity = 0, .templates = {}},
                               [&](double p) { reported.push_back(p); });
  ASSERT_TRUE(result.ok());
  const auto& events = result.value.events;
  ASSERT_EQ(events.size(), 4u);
  // At 120 bpm a beat lasts 0.5 s, so strikes at 0.5, 1.5, 2.5 and 3.5 s are expected at beats 1,
  // 3, 5 and 7.
  std::vector<std::pair<double, int>> expected = {{1, 0}, {3, 5}, {5, 0}, {7, 12}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_NEAR(events[i].beat, expected[i].first, 0.005 * 2) << i;  // within 5 ms at 120 bpm
    EXPECT_EQ(events[i].bell, expected[i].second) << i;
    EXPECT_GE(events[i].velocity, 0.35);
    EXPECT_LE(events[i].velocity, 1);
    EXPECT_EQ(events[i].confidence, 0.3);  // no templates: no match
  }
  // A 5-second recording at 2 beats per second lasts 10 beats.
  EXPECT_DOUBLE_EQ(result.value.length, 10);
  ASSERT_FALSE(reported.empty());
  // Progress must finish at exactly 1 and never leave the range 0 to 1.
  EXPECT_EQ(reported.back(), 1);
  for (double p : reported) EXPECT_TRUE(p >= 0 && p <= 1) << p;
}

TEST(AnalyzeUnknown, TemplatesDecideTheBellWhenTheyMatch) {
  // The templates are single strikes at 300 and 700 Hz, labelled bells 9 and 2; the 700 Hz strike
  // comes first, so the first event must be bell 2.
  auto low = testing::strike(kRate, 300), high = testing::strike(kRate, 700);
  std::vector<BellTemplate> templates = {{.bell = 9, .pcm = low}, {.bell = 2, .pcm = high}};
  auto result = analyze(recording(3, {{0.4, 700}, {1.4, 300}}), templates);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.value.events.size(), 2u);
  EXPECT_EQ(result.value.events[0].bell, 2);
  EXPECT_EQ(result.value.events[1].bell, 9);
  // A template match has to raise confidence above the fixed 0.3 given when there are no
  // templates.
  EXPECT_GT(result.value.events[0].confidence, 0.78);
}

TEST(AnalyzeUnknown, MergesStrikesCloserThanItsTimeResolution) {
  struct Case {
    const char* name;
    std::vector<Strike> strikes;
    double seconds;  // of the one event
  };
  std::vector<Case> cases = {
      // two flux peaks 35 ms apart: the stronger one stays
      {"candidates under 45 ms apart", {{1.0, 300, 0.2}, {1.035, 2500, 0.6}}, 1.035},
      // two attacks 52 ms apart whose waveform onsets both land on the loud strike: the earlier stays
      {"refined times under 35 ms apart", {{1.0, 200, 0.9}, {1.05, 2500, 0.1}}, 1.0},
  };
  for (const auto& c : cases) {
    auto result = analyze(recording(3, c.strikes));
    ASSERT_TRUE(result.ok()) << c.name;
    ASSERT_EQ(result.value.events.size(), 1u) << c.name;
    // Seconds become beats by doubling at 120 bpm, and the tolerance is 10 ms expressed in beats.
    EXPECT_NEAR(result.value.events[0].beat, c.seconds * 2, 0.01 * 2) << c.name;
  }
}

TEST(AnalyzeUnknown, FailsWhenNothingIsStruck) {
  // The hum is a steady 220 Hz sine with a 0.1 offset and no onset; the third input is empty.
  std::vector<float> silence(3 * 11025, 0.0f), hum(3 * 11025), nothing;
  for (std::size_t j = 0; j < hum.size(); ++j)
    hum[j] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 220 * j / kRate) + 0.1);
  // Each input must fail with kNoStrikes instead of succeeding with no events.
  for (const auto* pcm : {&silence, &hum, &nothing}) EXPECT_EQ(analyze(*pcm).error, Error::kNoStrikes);
}

TEST(AnalyzeUnknown, RejectsImpossibleRatesAndTempi) {
  auto pcm = recording(1, {{0.2, 500}});
  auto progress = [](double) {};
  // A zero or NaN rate gives kBadRate, and a negative tempo gives kBadTempo.
  EXPECT_EQ(analyzeUnknown({.pcm = pcm, .rate = 0, .bpm = 120, .sensitivity = 0, .templates = {}}, progress).error,
            Error::kBadRate);
  EXPECT_EQ(analyzeUnknown({.pcm = pcm, .rate = NAN, .bpm = 120, .sensitivity = 0, .templates = {}}, progress).error,
            Error::kBadRate);
  EXPECT_EQ(analyzeUnknown({.pcm = pcm, .rate = kRate, .bpm = -1, .sensitivity = 0, .templates = {}}, progress).error,
            Error::kBadTempo);
}

}  // namespace
}  // namespace velarin
