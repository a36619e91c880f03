/*
 * Checks renderBell on hand-built voices: length, onset, silent end, absence of DC, attack
 * loudness and peak limit. It also checks the bank designs, namely the archive tuning against the
 * cube-root law, file lengths against each group's ring time, and bundle names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "bank_designs.h"
#include "bell_voice.h"
#include "engine/bell_model.h"

namespace velarin::sounds {
namespace {

constexpr double rate = 44100;

double peakOf(const std::vector<float>& pcm) {
  return std::accumulate(pcm.begin(), pcm.end(), 0.0,
                         [](double p, float x) { return std::max(p, static_cast<double>(std::abs(x))); });
}

TEST(BellVoice, StartsAtTheStrikeEndsInSilenceWithoutDcAtTheAskedLoudness) {
  BellVoice voice;
  voice.partials = {{.hz = 110, .amplitude = 1, .decaySeconds = 2, .splitHz = 0.5, .splitShare = 0.3},
                    {.hz = 440, .amplitude = 0.5, .decaySeconds = 0.5}};
  voice.clapper.level = 0.3;
  voice.seconds = 3;
  voice.loudness = 0.1;
  auto pcm = renderBell(voice, rate);
  // The length is exactly seconds × rate, 3 × 44100 = 132300 samples.
  ASSERT_EQ(pcm.size(), 3 * 44100u);
  double peak = peakOf(pcm);
  // The first sample to reach a tenth of the peak must come within 2 ms, that is 88.2 samples.
  auto onset = std::find_if(pcm.begin(), pcm.end(), [&](float x) { return std::abs(x) >= 0.1 * peak; }) - pcm.begin();
  EXPECT_LT(onset, 0.002 * rate);
  EXPECT_EQ(pcm.back(), 0.0f);
  // The mean sample must stay below 1e-4, so the output carries no DC offset.
  EXPECT_LT(std::abs(std::accumulate(pcm.begin(), pcm.end(), 0.0) / static_cast<double>(pcm.size())), 1e-4);
  EXPECT_NEAR(attackLoudness(pcm, rate), 0.1, 1e-6);
}

TEST(BellVoice, PeaksStayWithinTheLimitWhateverTheLoudnessAsks) {
  BellVoice voice;
  voice.partials = {{.hz = 200, .amplitude = 1, .decaySeconds = 0.05}};
  // A fast-decaying partial with a high asked loudness, where only peakLimit keeps the peak in
  // check. The peak must land between 0.75 and 0.8.
  voice.loudness = 0.5;
  voice.peakLimit = 0.8;
  double peak = peakOf(renderBell(voice, rate));
  EXPECT_LE(peak, 0.8 + 1e-6);
  EXPECT_GT(peak, 0.75);
}

// The factory tuning is held to the page's factoryNotes by tests/unit/sound-data.test.mjs.
TEST(BankDesigns, ArchiveBellsFollowTheCubeRootLawWithinASemitone) {
  // Bank 0 is skipped. The lightest bell's strike times the cube root of kOldWeights[0] gives the
  // law's constant, and each bell's law frequency is that constant divided by the cube root of its
  // weight. A bell eight times heavier therefore sits an octave lower, and each bell must lie
  // within 100 cents of the law.
  for (int bank = 1; bank < designedBankCount; ++bank) {
    double lightest = designBell(bank, 0).strikeHz * std::cbrt(bells::kOldWeights[0]);
    for (int bell = 1; bell < bells::kBellCount; ++bell) {
      BellDesign design = designBell(bank, bell);
      double law = lightest / std::cbrt(design.kilograms);
      EXPECT_LT(std::abs(1200 * std::log2(design.strikeHz / law)), 100) << "bank " << bank << " bell " << bell;
    }
  }
}

// Small bells ring 5 s, middle 10 s, big 20 s and those from 2 t 30 s; each file lasts a
// quarter longer than that, so the bell is silent before it ends.
TEST(BankDesigns, EachFileOutlastsItsGroupsRingAndNoneLastsOverAMinuteAndAHalf) {
  for (int bank = 0; bank < designedBankCount; ++bank) {
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      BellDesign design = designBell(bank, bell);
      int group = bells::kDefaultAssign[static_cast<std::size_t>(bell)];
      // Bells of 2000 kg and over take 30 s whatever their group; otherwise group 0 takes 5 s,
      // group 1 10 s and any other group 20 s. A 20 s group therefore needs a file of at least 25
      // s.
      double ring = design.kilograms >= 2000 ? 30 : group == 0 ? 5 : group == 1 ? 10 : 20;
      EXPECT_GE(design.voice.seconds, 1.25 * ring) << "bank " << bank << " bell " << bell;
      EXPECT_LE(design.voice.seconds, 90) << "bank " << bank << " bell " << bell;
    }
  }
}

TEST(BankDesigns, BundleNamesFollowTheWeights) {
  // Factory bells are named by weight alone, and archive bells by bank number, an underscore and
  // the weight.
  EXPECT_EQ(bundleName(0, 14), "audio/factory/2000.mp3");
  EXPECT_EQ(bundleName(1, 14), "audio/archive/1_6000.mp3");
  EXPECT_EQ(bundleName(2, 0), "audio/archive/2_7.mp3");
  EXPECT_EQ(bundleName(3, 9), "audio/archive/3_880.mp3");
}

}  // namespace
}  // namespace velarin::sounds
