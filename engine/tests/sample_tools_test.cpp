#include "engine/sample_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synthetic_bell.h"

namespace velarin {
namespace {

constexpr double kRate = 1000;  // one sample per millisecond keeps the crop arithmetic readable

std::vector<float> constant(std::size_t length, float value) { return std::vector<float>(length, value); }

TEST(CropSample, RefusesShortOrSilentSelections) {
  struct Case {
    const char* name;
    std::vector<float> pcm;
    double start, end;
    Error error;
  };
  std::vector<Case> cases = {
      {"end before start", constant(1000, 0.5f), 0.6, 0.2, Error::kCropTooShort},
      {"29 ms", constant(1000, 0.5f), 0.1, 0.129, Error::kCropTooShort},
      {"start past the end", constant(1000, 0.5f), 2, 3, Error::kCropTooShort},
      {"no bounds", constant(1000, 0.5f), NAN, 0.5, Error::kCropTooShort},
      {"empty recording", {}, 0, 1, Error::kCropTooShort},
      {"digital silence", constant(1000, 0.0f), 0, 1, Error::kCropSilent},
      {"below a millionth", constant(1000, 0.0000009f), 0, 1, Error::kCropSilent},
  };
  for (const auto& c : cases) EXPECT_EQ(cropSample(c.pcm, kRate, c.start, c.end).error, c.error) << c.name;
  EXPECT_EQ(cropSample(constant(1000, 0.5f), 0, 0, 1).error, Error::kBadRate);
}

TEST(CropSample, NormalisesWithAtMostEightfoldGain) {
  struct Case {
    float level;
    float expected;
  };
  std::vector<Case> cases = {{0.05f, 0.4f}, {0.5f, 0.85f}, {1.0f, 0.85f}, {0.2f, 0.85f}};
  for (const auto& c : cases) {
    auto crop = cropSample(constant(1000, c.level), kRate, 0.1, 0.5);
    ASSERT_TRUE(crop.ok());
    EXPECT_NEAR(crop.value.front(), c.expected, 1e-6) << c.level;
  }
}

TEST(CropSample, TakesTheSelectionAndFadesItsEnd) {
  std::vector<float> pcm(1000);
  for (std::size_t j = 0; j < pcm.size(); ++j) pcm[j] = j == 300 ? 0.85f : 0.1f;
  auto crop = cropSample(pcm, kRate, 0.2999, 0.4001);  // floor and ceil widen to samples 299..400
  ASSERT_TRUE(crop.ok());
  const auto& out = crop.value;
  ASSERT_EQ(out.size(), 102u);
  EXPECT_FLOAT_EQ(out[1], 0.85f);
  // F = 5 samples: the last five are scaled by 4/5 .. 0/5
  for (std::size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(out[out.size() - 1 - k], 0.1f * k / 5) << k;
  EXPECT_FLOAT_EQ(out[out.size() - 6], 0.1f);
}

TEST(CropSample, ClampsTheSelectionToTheRecording) {
  auto crop = cropSample(constant(100, 0.5f), kRate, -5, 99);
  ASSERT_TRUE(crop.ok());
  EXPECT_EQ(crop.value.size(), 100u);
}

TEST(Resample, HasTheScaledLengthAndInterpolatesLinearly) {
  std::vector<float> ramp{0, 1, 2, 3};
  auto up = resample(ramp, 2, 4);
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up.value, (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 1.5f}));  // the missing neighbour is 0
  auto down = resample(ramp, 4, 2);
  EXPECT_EQ(down.value, (std::vector<float>{0, 2}));

  struct Case {
    std::size_t length;
    double from, to;
    std::size_t expected;
  };
  std::vector<Case> cases = {
      {1000, 44100, 48000, 1088}, {1000, 48000, 44100, 919}, {441, 44100, 11025, 110}, {7, 8000, 8000, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(resample(std::vector<float>(c.length, 0.1f), c.from, c.to).value.size(), c.expected);
}

TEST(Resample, RefusesImpossibleRates) {
  std::vector<float> pcm(10, 0.1f);
  for (auto [from, to] : {std::pair{0.0, 44100.0}, {44100.0, -1.0}, {NAN, 8000.0}, {8000.0, INFINITY}}) {
    EXPECT_EQ(resample(pcm, from, to).error, Error::kBadRate) << from << " " << to;
  }
  EXPECT_EQ(resample(pcm, 1, 1e9).error, Error::kTooLong);
}

TEST(MonoAudio, AveragesUnlessTheChannelsCancel) {
  std::vector<float> left{0.5f, -0.25f, 1}, inverted{-0.5f, 0.25f, -1}, quiet{0.1f, 0.1f, 0.1f},
      louder{0.6f, -0.3f, 1.2f};
  struct Case {
    const char* name;
    std::vector<std::span<const float>> channels;
    std::vector<float> expected;
  };
  std::vector<Case> cases = {
      {"one channel", {left}, left},
      {"average", {left, quiet}, {0.3f, -0.075f, 0.55f}},
      {"inverted stereo gives the left channel", {left, inverted}, left},
      {"opposite and stronger gives the stronger", {inverted, louder}, louder},
  };
  for (const auto& c : cases) {
    auto mono = monoAudio(c.channels);
    ASSERT_TRUE(mono.ok()) << c.name;
    for (std::size_t j = 0; j < c.expected.size(); ++j) EXPECT_FLOAT_EQ(mono.value[j], c.expected[j]) << c.name;
  }
  std::vector<float> shorter{1, 2};
  std::vector<std::span<const float>> unequal{left, shorter};
  EXPECT_EQ(monoAudio(unequal).error, Error::kBadChannels);
}

// The finder marks a strike slightly early (the frame where the rise begins, less 30 % of a
// frame and 2 ms), so a crop from it keeps the whole attack.
TEST(SampleAttacks, MarksEachStrikeJustBeforeItStarts) {
  for (double r : {11025.0, 44100.0, 48000.0}) {
    std::vector<float> pcm(static_cast<std::size_t>(3 * r), 0.0f);
    struct Strike {
      double seconds, hz, amplitude;
    };
    std::vector<Strike> strikes{{0.25, 300, 0.6}, {1.1, 1000, 0.4}, {2.05, 2500, 0.5}};
    for (const auto& s : strikes) testing::addStrike(pcm, r, s.seconds, s.hz, s.amplitude);
    auto attacks = sampleAttacks(pcm, r);
    ASSERT_TRUE(attacks.ok());
    ASSERT_GE(attacks.value.size(), strikes.size()) << r;
    for (std::size_t i = 0; i < attacks.value.size(); ++i) {
      const Attack& a = attacks.value[i];
      if (i < strikes.size()) {
        EXPECT_LE(a.seconds, strikes[i].seconds) << r << " strike " << i;
        EXPECT_GE(a.seconds, strikes[i].seconds - 0.02) << r << " strike " << i;
        EXPECT_GT(a.strength, 0.5) << r << " strike " << i;
      } else {
        EXPECT_LT(a.strength, 0.35) << r << " at " << a.seconds;  // the cut-off end of the recording
      }
    }
    EXPECT_EQ(attacks.value[0].strength, 1);
  }
}

TEST(SampleAttacks, FindsNothingInSilenceAndRefusesBadRates) {
  std::vector<float> silence(44100, 0.0f), empty;
  EXPECT_TRUE(sampleAttacks(silence, 44100).value.empty());
  EXPECT_TRUE(sampleAttacks(empty, 44100).value.empty());
  EXPECT_EQ(sampleAttacks(silence, 0).error, Error::kBadRate);
}

}  // namespace
}  // namespace velarin
