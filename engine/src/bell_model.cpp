/*
 * Splits the bells in use into three groups. An order is a permutation of bell indices, checked by
 * checkedOrder, and an assignment maps each bell to a group or to kNotInUse. distributeBells
 * counts the bells in use, picks an allowed split for that total and regroups them along the
 * order. groupVoices and groupCounts read an assignment back.
 */
#include "engine/bell_model.h"

#include <algorithm>
#include <cmath>

namespace velarin::bells {
namespace {

// Allowed group sizes for one number of bells in use; each Counts sums to total.
struct Recommendation {
  int total;
  std::vector<Counts> counts;  // the first is the default
};

const std::vector<Recommendation>& originalDistributions() {
  static const std::vector<Recommendation> table{
      {5, {{2, 2, 1}}},
      {6, {{2, 3, 1}}},
      {7, {{3, 3, 1}, {2, 4, 1}}},
      {8, {{3, 4, 1}, {3, 3, 2}}},
      {9, {{3, 4, 2}}},
      {10, {{3, 5, 2}, {3, 4, 3}}},
      {11, {{3, 5, 3}, {3, 6, 2}}},
      {12, {{3, 6, 3}, {3, 7, 2}}},
      {13, {{3, 7, 3}}},
      {14, {{3, 7, 4}, {3, 6, 5}}},
      {15, {{3, 7, 5}}},
  };
  return table;
}

}  // namespace

Order naturalOrder() {
  Order order{};
  // Position 0 gets the highest index, kBellCount - 1, and the last position gets 0.
  for (int i = 0; i < kBellCount; ++i) order[i] = kBellCount - 1 - i;
  return order;
}

Order checkedOrder(std::span<const double> values) {
  if (values.size() != kBellCount) return naturalOrder();
  Order order{};
  std::array<bool, kBellCount> seen{};
  for (int i = 0; i < kBellCount; ++i) {
    const double value = values[i];
    // The negated test also rejects NaN. Together with the seen check, passing every value proves
    // the input is a permutation of 0..kBellCount-1.
    if (!(value >= 0 && value < kBellCount) || value != std::floor(value)) return naturalOrder();
    const int bell = static_cast<int>(value);
    if (seen[bell]) return naturalOrder();
    seen[bell] = true;
    order[i] = bell;
  }
  return order;
}

GroupVoices groupVoices(const Assign& assign, const Order& order, int group) {
  GroupVoices voices;
  for (const int bell : order) {
    if (assign[bell] == group) voices.bells[voices.count++] = bell;
  }
  // The order runs lowest first; small and middle voices count from the high end.
  if (group == 0 || group == 1) std::reverse(voices.bells.begin(), voices.bells.begin() + voices.count);
  return voices;
}

Counts groupCounts(const Assign& assign) {
  Counts counts{};
  for (const int group : assign) {
    // Values outside 0..kGroupCount-1 are skipped rather than counted.
    if (group >= 0 && group < kGroupCount) ++counts[group];
  }
  return counts;
}

std::vector<Counts> distributionOptions(int total) {
  const auto& table = originalDistributions();
  const auto row = std::find_if(table.begin(), table.end(), [total](const auto& r) { return r.total == total; });
  if (row == table.end()) return {};
  std::vector<Counts> options = row->counts;
  for (const Counts& counts : row->counts) {
    // Adds a variant that moves one bell from group 0 to group 1. For 8 bells, {3,4,1} and {3,3,2}
    // gain {2,5,1} and {2,4,2}. For 7 bells, {3,3,1} would give {2,4,1}, which is already listed,
    // so nothing is added.
    if (counts[0] != 3 || counts[1] >= 7) continue;
    const Counts alternative{2, counts[1] + 1, counts[2]};
    if (std::find(options.begin(), options.end(), alternative) == options.end()) options.push_back(alternative);
  }
  return options;
}

Assign distributeBells(const Assign& assign, const Order& order, const Counts& requested) {
  std::array<int, kBellCount> kept{};
  int n = 0;
  for (auto bell = order.rbegin(); bell != order.rend(); ++bell) {
    if (assign[*bell] != kNotInUse) kept[n++] = *bell;
  }
  const auto options = distributionOptions(n);
  // Fallback for totals outside 5..15, which have no options: 3 bells give {2,1,0} and 0 bells
  // give {0,0,0}.
  Counts counts{std::min(2, n), std::max(0, n - 2), 0};
  if (!options.empty()) {
    const auto match = std::find(options.begin(), options.end(), requested);
    counts = match != options.end() ? *match : options.front();
  }
  Assign result{};
  result.fill(kNotInUse);
  for (int i = 0; i < n; ++i) {
    // kept runs from the end of the order. With {3,4,1}, its first 3 bells get group 0, the next 4
    // get group 1 and the last gets group 2; bells not in use stay kNotInUse.
    result[kept[i]] = i < counts[0] ? 0 : i < counts[0] + counts[1] ? 1 : 2;
  }
  return result;
}

}  // namespace velarin::bells
