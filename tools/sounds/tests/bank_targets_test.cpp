/*
 * Renders every bell of each designed bank, analyses it and checks every target row. Each bell
 * must fall within its range widened by the row's slack, and the bank's median must fall within
 * the middle bell's range without slack. The bells must also differ from one another by minimum
 * spreads in ratio, level and decay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bank_designs.h"
#include "bank_targets.h"
#include "bell_analysis.h"
#include "bell_voice.h"
#include "engine/bell_model.h"
#include "engine/tone_analysis.h"

namespace velarin::sounds {
namespace {

constexpr double rate = 44100;

std::vector<BellFigures> measureBank(int bank) {
  std::vector<BellFigures> figures;
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    std::vector<float> pcm = renderBell(designBell(bank, bell).voice, rate);
    figures.push_back(analyseBell(pcm, rate));
  }
  return figures;
}

class BankTargets : public testing::TestWithParam<int> {};

// Every figure of every bell within its target, give or take the row's slack, and the bank's
// median within the target itself.
TEST_P(BankTargets, EveryBellMeetsTheBellAcoustics) {
  int bank = GetParam();
  std::vector<BellFigures> figures = measureBank(bank);
  for (const TargetRow& row : targetRows(bank, figures)) {
    // Rows without a target are shown in the report only and are not tested here.
    if (!*row.target) continue;
    std::vector<double> values;
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      double v = row.value(bell);
      EXPECT_TRUE(row.range(bell).widened(row.slack).holds(v)) << row.label << ": bell " << bell << " " << v;
      values.push_back(v);
    }
    double median = medianInPlace(values);
    EXPECT_TRUE(row.range(bells::kBellCount / 2).holds(median)) << row.label << ": median " << median;
  }
  BankSpread spread = bankSpread(figures);
  // The minimum differences are 5 cents in ratio, 1 dB in level and 3% in decay, taken from the
  // bank's spread.
  EXPECT_GT(spread.ratioCents, 5) << "bells are copies of one another";
  EXPECT_GT(spread.levelDb, 1);
  EXPECT_GT(spread.decayShare, 0.03);
}

// One test per bank from 0 to designedBankCount − 1, named bank0, bank1 and so on.
INSTANTIATE_TEST_SUITE_P(Banks, BankTargets, testing::Range(0, designedBankCount),
                         [](const testing::TestParamInfo<int>& info) { return "bank" + std::to_string(info.param); });

}  // namespace
}  // namespace velarin::sounds
