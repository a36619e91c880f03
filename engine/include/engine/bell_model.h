#pragma once
// The fifteen bells, their three groups, the order from the lowest voice to the highest
// and the numbering of voices inside a group. Plain data and pure functions; the same
// model exists in web/bell-groups.mjs and both are held to engine/tests/vectors/bell-model.json.

#include <array>
#include <span>
#include <vector>

namespace velarin::bells {

inline constexpr int kBellCount = 15;
inline constexpr int kGroupCount = 3;
inline constexpr int kNotInUse = -1;

// Kilograms by bell index: factory and synthetic banks, and the archive banks.
inline constexpr std::array<int, kBellCount> kWeights{3, 5, 7, 9, 14, 20, 33, 50, 80, 140, 220, 400, 800, 1000, 2000};
inline constexpr std::array<int, kBellCount> kOldWeights{7,   16,  25,   48,   98,   148,  200, 360,
                                                         600, 880, 1200, 1500, 2400, 3000, 6000};
// Positions that each group's technique picture shows.
inline constexpr std::array<int, kGroupCount> kPositions{3, 7, 5};

// Group of each bell, or kNotInUse.
using Assign = std::array<int, kBellCount>;
// Bell indices from the lowest voice to the highest.
using Order = std::array<int, kBellCount>;
// Small, middle and big bell counts.
using Counts = std::array<int, kGroupCount>;

inline constexpr Assign kDefaultAssign{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};

// The bells of one group in voice order: element k - 1 is voice k. Fixed capacity, so
// the mixer can ask for it while rendering.
struct GroupVoices {
  std::array<int, kBellCount> bells{};
  int count = 0;

  // The bell of a 1-based voice, or kNotInUse when the group has no such voice.
  int bell(int local) const { return local >= 1 && local <= count ? bells[local - 1] : kNotInUse; }
};

Order naturalOrder();
// A copy of the values when they are 15 distinct integers in 0..14, else the natural order.
Order checkedOrder(std::span<const double> values);
GroupVoices groupVoices(const Assign& assign, const Order& order, int group);
Counts groupCounts(const Assign& assign);

// Recommended counts for a number of bells in use, then the alternatives that move the
// third small bell into the middle group. Empty outside 5..15.
std::vector<Counts> distributionOptions(int total);
// Divides the bells in use along the order: small takes the highest, big the lowest.
Assign distributeBells(const Assign& assign, const Order& order, const Counts& requested);

}  // namespace velarin::bells
