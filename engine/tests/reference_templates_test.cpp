#include "engine/reference_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tone_analysis.h"

namespace velarin {
namespace {

std::vector<float> tone(double hz, std::size_t samples, double rate = 11025) {
  std::vector<float> pcm(samples);
  for (std::size_t j = 0; j < samples; ++j)
    pcm[j] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(j) / rate));
  return pcm;
}

TEST(ReferenceSpectra, EachStretchIsAUnitSpectrumPeakingAtTheTone) {
  auto pcm = tone(1000, 11025);
  std::vector<std::span<const float>> sounds{pcm};
  auto references = currentReferences(sounds);
  ASSERT_EQ(references.size(), 1u);
  for (const ReferenceVariant& v : references[0]) {
    ASSERT_EQ(v.size(), 1025u);
    EXPECT_NEAR(norm(v), 1.0, 1e-12);
    EXPECT_TRUE(std::all_of(v.begin(), v.begin() + 8, [](double x) { return x == 0; }));
    EXPECT_EQ(std::max_element(v.begin(), v.end()) - v.begin(), 186);  // 1000 Hz * 2048 / 11025
  }
}

TEST(ReferenceSpectra, StretchesBeyondTheSoundStayZero) {
  struct Case {
    std::size_t samples;
    int nonZeroVariants;
  };
  for (Case c : {Case{0, 0}, Case{500, 1}, Case{16 * 64 + 1, 2}, Case{48 * 64 + 1, 3}}) {
    auto pcm = tone(700, c.samples);
    std::vector<std::span<const float>> sounds{pcm};
    auto references = currentReferences(sounds);
    int nonZero = 0;
    for (const ReferenceVariant& v : references[0]) nonZero += norm(v) > 0.5;
    EXPECT_EQ(nonZero, c.nonZeroVariants) << c.samples << " samples";
  }
}

}  // namespace
}  // namespace velarin
