#include "engine/pitch_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "synthetic_bell.h"

namespace velarin {
namespace {

TEST(EstimatePitch, FindsTheLowestProminentPartial) {
  for (double rate : {11025.0, 44100.0, 48000.0}) {
    for (double hz : {106.72, 440.0, 932.327, 1697.63}) {
      auto pitch = estimatePitch(testing::strike(rate, hz), rate);
      ASSERT_TRUE(pitch) << rate << " " << hz;
      EXPECT_NEAR(pitch->hz, hz, hz * 0.002) << rate;  // within 3.5 cents
      EXPECT_EQ(pitch->confidence, 1);
    }
  }
}

TEST(EstimatePitch, PassesOverAWeakLowPartial) {
  double rate = 44100;
  auto pcm = testing::strike(rate, 800);
  for (std::size_t j = 0; j < pcm.size(); ++j)
    pcm[j] += static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 200 * j / rate));
  auto pitch = estimatePitch(pcm, rate);
  ASSERT_TRUE(pitch);
  EXPECT_NEAR(pitch->hz, 800, 2);
}

TEST(EstimatePitch, GivesNothingForTooLittleSound) {
  double rate = 44100;
  std::vector<float> tooShort(static_cast<std::size_t>(0.012 * rate) + 127, 0.3f), silence(44100, 0.0f);
  EXPECT_FALSE(estimatePitch(tooShort, rate));
  EXPECT_FALSE(estimatePitch(silence, rate));
  EXPECT_FALSE(estimatePitch(testing::strike(rate, 440), 0));
}

}  // namespace
}  // namespace velarin
