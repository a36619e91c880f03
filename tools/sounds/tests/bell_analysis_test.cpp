/*
 * Synthesises bell-like sounds from decaying cosine modes with known frequency, level, T60 and
 * beating, runs analyseBell on them, and compares each figure with values worked out from the
 * inputs. Noise comes from a fixed seed, so every run hears the same samples. The cases cover
 * naming partials, levels and decays, beating, strike centroid, high-frequency share, ring time,
 * sample levels, counting weak modes, bank spread and silence.
 */
#include "bell_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace velarin::sounds {
namespace {

constexpr double rate = 44100;

// A mode decaying by 60 dB in t60 seconds; a twin at beatHz above with `twinShare` of the
// amplitude makes it beat.
struct Mode {
  double hz;
  double db;  // at the strike, against 0 dB
  // By default a mode falls 60 dB in 10 s and has no twin.
  double t60 = 10;
  double beatHz = 0;
  double twinShare = 0;
};

// 0 dB means amplitude 0.05. The factor exp(−6.9078 t / t60) equals 10^(−3t / t60), because ln
// 1000 ≈ 6.9078. The default noise level of −300 dB is in effect silence.
std::vector<float> render(const std::vector<Mode>& modes, double seconds, double noiseDb = -300) {
  std::vector<float> pcm(static_cast<std::size_t>(seconds * rate));
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 0.05 * std::pow(10, noiseDb / 20));
  for (std::size_t j = 0; j < pcm.size(); ++j) {
    double t = static_cast<double>(j) / rate, sum = noise(random);
    for (const Mode& m : modes) {
      double amplitude = 0.05 * std::pow(10, m.db / 20) * std::exp(-6.9078 * t / m.t60);
      // The amplitude is split between the mode and its twin, (1 − s) and s, so at the strike the
      // pair sums to the mode's full amplitude.
      sum += amplitude * (1 - m.twinShare) * std::cos(2 * std::numbers::pi * m.hz * t);
      sum += amplitude * m.twinShare * std::cos(2 * std::numbers::pi * (m.hz + m.beatHz) * t);
    }
    pcm[j] = static_cast<float>(sum);
  }
  return pcm;
}

// A negative index, meaning no partial was named, is recorded as a failure and then read as index
// 0, so the test carries on instead of indexing with −1.
const MeasuredPartial& named(const BellFigures& bell, int index) {
  EXPECT_GE(index, 0);
  return bell.partials.at(static_cast<std::size_t>(std::max(index, 0)));
}

// Levels are read around 0.19 s after the strike, where the partial inventory's window centres.
double levelAtInventory(const Mode& m) { return m.db - 60 * 0.186 / m.t60; }

struct LadderCase {
  const char* name;
  std::vector<Mode> modes;  // hum, prime, tierce, nominal, octave nominal, then the partials above
};

class OctaveLadder : public testing::TestWithParam<LadderCase> {};

TEST_P(OctaveLadder, NamesThePartialsAndMeasuresTheirLevelsAndDecays) {
  const LadderCase& c = GetParam();
  BellFigures bell = analyseBell(render(c.modes, 6), rate);
  ASSERT_EQ(bell.partials.size(), c.modes.size());
  // Measured levels carry an unknown offset. Aligning the hum sets the offset, so every other
  // partial is compared through it.
  const double reference = levelAtInventory(c.modes[0]) - bell.partials[0].levelDb;
  // In every case the first five modes come in this order.
  std::vector<int> names{bell.hum, bell.prime, bell.tierce, bell.nominal, bell.octaveNominal};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const MeasuredPartial& p = named(bell, names[i]);
    EXPECT_NEAR(p.hz, c.modes[i].hz, 0.3) << i;
    EXPECT_NEAR(p.levelDb + reference, levelAtInventory(c.modes[i]), 0.3) << i;
    EXPECT_NEAR(p.t60Seconds, c.modes[i].t60, 0.03 * c.modes[i].t60) << i;
  }
  // For Tuned, 360 Hz over 300 Hz is 1200 log2 1.2 ≈ 315.6 cents.
  EXPECT_NEAR(tierceCents(bell), 1200 * std::log2(c.modes[2].hz / c.modes[1].hz), 2);
  // For Tuned, the octave nominal's T60 over the nominal's is 6 / 8 = 0.75.
  EXPECT_NEAR(octaveDecayRatio(bell), c.modes[4].t60 / c.modes[3].t60, 0.04);

  // The expected upperDb holds the three loudest modes from the octave nominal up, relative to the
  // nominal and loudest first. In Tuned the 753 Hz mode sits at (−7 − 2.23) − (0 − 1.40) ≈ −7.84
  // dB.
  std::vector<double> upper;
  for (std::size_t i = 4; i < c.modes.size(); ++i)
    upper.push_back(levelAtInventory(c.modes[i]) - levelAtInventory(c.modes[3]));
  std::sort(upper.begin(), upper.end(), std::greater<>());
  upper.resize(std::min<std::size_t>(upper.size(), 3));
  ASSERT_EQ(bell.upperDb.size(), upper.size());
  for (std::size_t i = 0; i < upper.size(); ++i) EXPECT_NEAR(bell.upperDb[i], upper[i], 0.3) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Bells, OctaveLadder,
    testing::Values(LadderCase{"Tuned",
                               {{150, -20, 20},
                                {300, -4, 12},
                                {360, -8, 10},
                                {600, 0, 8},
                                {1200, -12, 6},
                                {753, -7, 5},
                                {900, -9, 4},
                                {1510, -10, 3}}},
                    // A prime louder than the nominal, and a loud upper partial an octave above another:
                    // the louder pair still names the nominal.
                    LadderCase{
                        "LoudPrime",
                        {{140, -15, 20}, {290, 0, 12}, {380, -6, 9}, {590, -3, 8}, {1190, -6, 4}, {2390, -14, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BeatCase {
  double beatHz, twinShare;
};

class Beats : public testing::TestWithParam<BeatCase> {};

// Equal decays keep the depth: from (1 + s) to (1 - s) of the amplitude.
TEST_P(Beats, DepthAndRateOfADoublet) {
  auto [beatHz, share] = GetParam();
  std::vector<Mode> modes{{200, -6, 12}, {400, 0, 12, beatHz, share}};
  BellFigures bell = analyseBell(render(modes, 8), rate);
  const MeasuredPartial& nominal = named(bell, bell.nominal);
  EXPECT_NEAR(nominal.beating.rateHz, beatHz, 0.03 * beatHz);
  // With twin share s the amplitude swings between 1 and 1 − 2s. For s = 0.2 the depth is 20
  // log10(1 / 0.6) ≈ 4.44 dB.
  double depth = 20 * std::log10(1 / (1 - 2 * share));
  EXPECT_NEAR(nominal.beating.depthDb, depth, 0.05 * depth);
  // The prime has no twin, so it must show no beat rate.
  EXPECT_EQ(named(bell, bell.prime).beating.rateHz, 0);
}

INSTANTIATE_TEST_SUITE_P(Doublets, Beats,
                         testing::Values(BeatCase{0.7, 0.2}, BeatCase{1.5, 0.1}, BeatCase{2.5, 0.3},
                                         BeatCase{3, 0.25}));

struct CentroidCase {
  std::vector<Mode> modes;
  double hz;  // power-weighted mean frequency
};

class StrikeCentroid : public testing::TestWithParam<CentroidCase> {};

// Only 50 ms is rendered. With 1000 Hz at full power and 4000 Hz at a quarter of it, the centroid
// is (1000 + 0.25 × 4000) / 1.25 = 1600 Hz.
TEST_P(StrikeCentroid, IsThePowerWeightedMeanOfTheFirst50Ms) {
  BellFigures bell = analyseBell(render(GetParam().modes, 0.05), rate);
  EXPECT_NEAR(bell.strikeCentroidHz, GetParam().hz, 0.02 * GetParam().hz);
}

INSTANTIATE_TEST_SUITE_P(Clicks, StrikeCentroid,
                         testing::Values(CentroidCase{{{1000, 0, 100}, {3000, 0, 100}}, 2000},
                                         CentroidCase{{{1000, 0, 100}, {4000, -6.0206, 100}}, 1600},
                                         CentroidCase{{{2500, 0, 100}}, 2500}));

TEST(BellAnalysis, EnergyAboveTwoNominalsAndTheCentroidInNominals) {
  // Steady partials: a prime and a nominal of equal power, and a quarter of that at 2.5 N.
  std::vector<Mode> modes{{200, 0, 1e6}, {400, 0, 1e6}, {1000, -6.0206, 1e6}};
  BellFigures bell = analyseBell(render(modes, 2), rate);
  // Only 1000 Hz lies above 2N = 800 Hz. Its share is 0.25 / 2.25, about −9.54 dB, and the
  // centroid is 850 / 2.25 / 400 ≈ 0.944 nominals.
  double share = 10 * std::log10(0.25 / 2.25);
  EXPECT_NEAR(bell.earlyHighDb, share, 0.2);
  EXPECT_NEAR(bell.lateHighDb, share, 0.2);
  EXPECT_NEAR(bell.centroidNominals, (200 + 400 + 0.25 * 1000) / 2.25 / 400, 0.01);
}

struct RingCase {
  double t60, seconds;
  double ringSeconds;
  bool endsInaudible;
};

class Ring : public testing::TestWithParam<RingCase> {};

TEST_P(Ring, LastsUntilSixtyDecibelsDown) {
  auto [t60, seconds, ring, inaudible] = GetParam();
  BellFigures bell = analyseBell(render({{300, 0, t60}, {600, 0, t60}}, seconds), rate);
  EXPECT_NEAR(bell.ringSeconds, ring, 0.05);
  EXPECT_EQ(bell.endsInaudible, inaudible);
}

// In the first case the sound falls 60 dB within a 10 s file. In the other two the file ends
// before the sound has died away, and ringSeconds is expected to be 4 in both.
INSTANTIATE_TEST_SUITE_P(Decays, Ring,
                         testing::Values(RingCase{4, 10, 4, true},
                                         // cut off while still sounding
                                         RingCase{8, 4, 4, false}, RingCase{4, 4.5, 4, false}));

TEST(BellAnalysis, LevelsOfTheSamples) {
  // A peak of 0.05 is −26.02 dBFS, and a sine's RMS of 0.05 / √2 is −29.03 dB.
  auto pcm = render({{440, 0, 1e6}}, 1);  // amplitude 0.05: -26 dBFS peak, RMS 3 dB lower
  BellFigures bell = analyseBell(pcm, rate);
  EXPECT_NEAR(bell.peakDbfs, 20 * std::log10(0.05), 0.05);
  EXPECT_NEAR(bell.loudnessDb, 20 * std::log10(0.05 / std::sqrt(2)), 0.05);
}

// Weak modes count down to 60 dB below the strongest. A weak peak that is several modes a
// few hertz apart, as a room's are, flutters and is not the bell's.
TEST(BellAnalysis, CountsWeakModesWithinSixtyDecibelsButNotARoomsCluster) {
  // The five main modes keep the default 10 s T60. The four modes at −45 dB and the one at −55 dB
  // count as weak. The mode at −75 dB is too quiet. The three modes 5.5 Hz apart near 2700 Hz form
  // a room cluster, leaving five main and five weak partials, ten in all.
  std::vector<Mode> modes{{150, -20}, {300, -4}, {360, -8}, {600, 0}, {1200, -12}};
  for (double hz : {830.0, 1530.0, 2270.0, 3110.0}) modes.push_back({hz, -45, 3});
  modes.push_back({4100, -55, 3});
  modes.push_back({5200, -75, 3});
  for (auto [hz, db] : {std::pair{2700.0, -45.0}, {2705.5, -47.0}, {2711.0, -46.0}}) modes.push_back({hz, db, 2});
  BellFigures bell = analyseBell(render(modes, 3), rate);
  EXPECT_EQ(bell.partials.size(), 10u);
  EXPECT_EQ(bell.weakModes, 5);
}

TEST(BellAnalysis, BankSpreadOfRatiosLevelsAndDecays) {
  std::vector<BellFigures> bank;
  // Two bells that differ only by 20 cents in the tierce. For them the test expects a ratio spread
  // of 20 / √2 ≈ 14.1 cents and almost no spread in level or decay.
  for (double tierceHz : {360.0, 360.0 * std::pow(2, 20 / 1200.0)}) {
    bank.push_back(analyseBell(render({{150, -20}, {300, -4}, {tierceHz, -8}, {600, 0}, {1200, -12}}, 3), rate));
  }
  BankSpread spread = bankSpread(bank);
  EXPECT_NEAR(spread.ratioCents, 20 / std::sqrt(2), 1);
  EXPECT_LT(spread.levelDb, 0.2);
  EXPECT_LT(spread.decayShare, 0.02);
}

TEST(BellAnalysis, SilenceGivesNoPartialsAndNoNominal) {
  // One second of zeros. A nominal of −1 means no nominal was named, and the figures that depend
  // on it come out as NaN.
  BellFigures bell = analyseBell(std::vector<float>(44100, 0.0f), rate);
  EXPECT_TRUE(bell.partials.empty());
  EXPECT_EQ(bell.nominal, -1);
  EXPECT_TRUE(std::isnan(tierceCents(bell)));
  EXPECT_TRUE(std::isnan(bell.centroidNominals));
}

}  // namespace
}  // namespace velarin::sounds
