/*
 * Checks the bell model against shared test vectors in a JSON file under the source tree. The
 * vectors cover the weight tables, natural order, order checking, group voices, group counts,
 * distribution options and bell distribution. ints turns a JSON array into a fixed-size int array,
 * and orderOf reads an order, where the string "natural" stands for naturalOrder(). The file is
 * parsed once and shared by every test.
 */
#include "engine/bell_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velarin::bells {
namespace {

using nlohmann::json;

const json& vectors() {
  // The static local is initialized on the first call, so the parse happens only once per test
  // run.
  static const json loaded = [] {
    std::ifstream file(std::string(VELARIN_SOURCE_DIR) + "/engine/tests/vectors/bell-model.json");
    return json::parse(file);
  }();
  return loaded;
}

template <std::size_t N>
std::array<int, N> ints(const json& value) {
  std::array<int, N> result{};
  // at() throws if the array is shorter than N; extra elements are ignored.
  for (std::size_t i = 0; i < N; ++i) result[i] = value.at(i).get<int>();
  return result;
}

Order orderOf(const json& value) { return value == "natural" ? naturalOrder() : ints<kBellCount>(value); }

std::vector<int> voicesOf(const GroupVoices& voices) {
  // Only the first count entries of the fixed bell array are voices.
  return {voices.bells.begin(), voices.bells.begin() + voices.count};
}

TEST(BellModel, TablesAndNaturalOrder) {
  EXPECT_EQ(kWeights, ints<kBellCount>(vectors()["weights"]));
  EXPECT_EQ(kOldWeights, ints<kBellCount>(vectors()["oldWeights"]));
  EXPECT_EQ(naturalOrder(), ints<kBellCount>(vectors()["naturalOrder"]));
  // The default assignment puts 3, 7 and 5 bells into the three groups.
  EXPECT_EQ(groupCounts(kDefaultAssign), (Counts{3, 7, 5}));
}

TEST(BellModel, CheckedOrder) {
  for (const auto& c : vectors()["checkedOrder"]) {
    // Lists that are not numbers exist only on the JavaScript side.
    if (!c["value"].is_array()) continue;
    std::vector<double> values;
    bool numeric = true;
    for (const auto& v : c["value"]) {
      numeric = numeric && v.is_number();
      if (numeric) values.push_back(v.get<double>());
    }
    // Any non-number makes the whole case skipped, so only fully numeric lists reach checkedOrder.
    if (!numeric) continue;
    EXPECT_EQ(checkedOrder(values), orderOf(c["expected"])) << c["name"];
  }
}

TEST(BellModel, GroupVoices) {
  for (const auto& c : vectors()["groupVoices"]) {
    const auto voices = groupVoices(ints<kBellCount>(c["assign"]), orderOf(c["order"]), c["group"].get<int>());
    EXPECT_EQ(voicesOf(voices), c["expected"].get<std::vector<int>>()) << c["name"];
  }
}

TEST(BellModel, VoiceBeyondTheGroupHasNoBell) {
  const auto small = groupVoices(kDefaultAssign, naturalOrder(), 0);
  // Voices are numbered from 1 in this check: voices 1 and 3 of group 0 are bells 0 and 2, and
  // both voice 0 and voice 4 give kNotInUse.
  EXPECT_EQ(small.bell(1), 0);
  EXPECT_EQ(small.bell(3), 2);
  EXPECT_EQ(small.bell(4), kNotInUse);
  EXPECT_EQ(small.bell(0), kNotInUse);
}

TEST(BellModel, GroupCounts) {
  for (const auto& c : vectors()["groupCounts"]) {
    EXPECT_EQ(groupCounts(ints<kBellCount>(c["assign"])), ints<kGroupCount>(c["expected"]));
  }
}

TEST(BellModel, DistributionOptions) {
  // The object's keys are totals written as strings, so stoi turns each one into the argument.
  for (const auto& [total, expected] : vectors()["distributionOptions"].items()) {
    std::vector<Counts> options;
    for (const auto& counts : expected) options.push_back(ints<kGroupCount>(counts));
    EXPECT_EQ(distributionOptions(std::stoi(total)), options) << "total " << total;
  }
}

TEST(BellModel, DistributeBells) {
  for (const auto& c : vectors()["distributeBells"]) {
    const auto assign =
        distributeBells(ints<kBellCount>(c["assign"]), orderOf(c["order"]), ints<kGroupCount>(c["requested"]));
    EXPECT_EQ(assign, ints<kBellCount>(c["expected"])) << c["name"];
  }
}

}  // namespace
}  // namespace velarin::bells
