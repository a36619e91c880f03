#pragma once
// The pattern randomizer: every 32 beats one group's pattern changes to another that fits
// the group; on request all groups (or one) change at once. It decides what changes; the
// mixer applies and reports it. Choosing allocates nothing, so it runs while rendering.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/bell_model.h"
#include "engine/mixer_records.h"
#include "engine/random_generator.h"

namespace velarin {

class Randomizer {
 public:
  struct Change {
    int group;
    const Pattern* pattern;
  };
  // At most one change per group, in ascending group order.
  struct Changes {
    std::array<Change, bells::kGroupCount> list{};
    int count = 0;

    std::span<const Change> all() const { return std::span(list).first(static_cast<std::size_t>(count)); }
  };
  // What the choice looks at in each group.
  struct Groups {
    bells::Counts counts;                                // bells assigned
    std::array<bool, bells::kGroupCount> enabled;        // switched on
    std::array<const Pattern*, bells::kGroupCount> now;  // sounding, or null
  };

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // The patterns to choose from; they live in the mixer's pattern store.
  void setPool(std::vector<const Pattern*> pool) { pool_ = std::move(pool); }
  std::span<const Pattern* const> pool() const { return pool_; }

  // The first block replacement after a jump comes at the next block boundary.
  void restartAt(double beat);
  // True when the sixteenth begins a block that was not handled yet.
  bool due(int64_t sixteenth) const;
  // A block replacement (one candidate group changes) or an immediate one (every candidate,
  // or only `onlyGroup`); the block counts as handled either way.
  Changes choose(int64_t block, bool immediate, std::optional<int> onlyGroup, const Groups& groups);

 private:
  bool fits(const Pattern& pattern, int group, const Groups& groups) const;
  int fittingCount(int group, const Groups& groups) const;
  const Pattern* fitting(int group, const Groups& groups, int index) const;

  bool enabled_ = false;
  std::vector<const Pattern*> pool_;
  int64_t block_ = 0;  // the block last handled
  RandomGenerator random_;
};

}  // namespace velarin
