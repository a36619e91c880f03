#include "engine/synthetic_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/pitch_estimate.h"

namespace velarin {
namespace {

TEST(SyntheticBank, FundamentalFollowsTheCubeRootOfTheWeight) {
  EXPECT_NEAR(syntheticBellHz(3), 932.327, 1e-9);
  EXPECT_NEAR(syntheticBellHz(2000), 106.72, 0.01);
}

TEST(SyntheticBank, BellsLastFromTwoPointTwoToSevenPointOneSecondsAndEndInSilence) {
  struct Case {
    int bell;
    double rate, seconds, hz;
  };
  for (Case c : {Case{0, 44100, 2.2, 932.327}, Case{14, 48000, 7.1, 106.72}, Case{14, 22050, 7.1, 106.72}}) {
    auto sound = syntheticBell(c.bell, c.rate);
    ASSERT_TRUE(sound.ok());
    const auto& pcm = sound.value;
    EXPECT_NEAR(static_cast<double>(pcm.size()), c.seconds * c.rate, 1.0) << c.bell << " at " << c.rate;
    EXPECT_EQ(pcm.front(), 0.0f);
    EXPECT_EQ(pcm.back(), 0.0f);
    float peak = 0;
    for (float x : pcm) peak = std::max(peak, std::abs(x));
    EXPECT_LT(peak, 0.7f);
    EXPECT_GT(peak, 0.3f);
    auto pitch = estimatePitch(pcm, c.rate);
    ASSERT_TRUE(pitch);
    EXPECT_NEAR(pitch->hz, c.hz, c.hz * 0.01);
  }
}

TEST(SyntheticBank, RefusesBellsOutsideTheSetAndImpossibleRates) {
  EXPECT_EQ(syntheticBell(-1, 44100).error, Error::kBadBell);
  EXPECT_EQ(syntheticBell(15, 44100).error, Error::kBadBell);
  EXPECT_EQ(syntheticBell(0, 0).error, Error::kBadRate);
  EXPECT_EQ(syntheticBell(0, std::nan("")).error, Error::kBadRate);
}

}  // namespace
}  // namespace velarin
