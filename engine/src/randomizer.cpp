#include "engine/randomizer.h"

#include <algorithm>

#include "engine/beat_grid.h"

namespace velarin {

void Randomizer::restartAt(double beat) { block_ = blockOf(beat); }

bool Randomizer::due(int64_t sixteenth) const {
  return enabled_ && blockOf(static_cast<double>(sixteenth) / 4) > block_;
}

// Random numbers are drawn in a fixed order: the group (block replacement only), then
// one per changing group for its pattern.
Randomizer::Changes Randomizer::choose(int64_t block, bool immediate, std::optional<int> onlyGroup,
                                       const Groups& groups) {
  block_ = block;
  std::array<int, bells::kGroupCount> candidates{};
  int candidateCount = 0;
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (groups.counts[g] == 0 || (!immediate && !groups.enabled[g]) || (onlyGroup && *onlyGroup != g)) continue;
    if (fittingCount(g, groups) > 0) candidates[candidateCount++] = g;
  }
  Changes changes;
  if (candidateCount == 0) return changes;

  int first = 0;
  int last = candidateCount;
  if (!immediate) {
    first = static_cast<int>(random_.next() * candidateCount);
    last = first + 1;
  }
  for (int i = first; i < last; ++i) {
    const int g = candidates[i];
    const int index = static_cast<int>(random_.next() * fittingCount(g, groups));
    changes.list[changes.count++] = {g, fitting(g, groups, index)};
  }
  return changes;
}

bool Randomizer::fits(const Pattern& pattern, int group, const Groups& groups) const {
  const Pattern* current = groups.now[group];
  return pattern.group == group && pattern.count <= groups.counts[group] && !(current && pattern.id == current->id);
}

int Randomizer::fittingCount(int group, const Groups& groups) const {
  return static_cast<int>(
      std::count_if(pool_.begin(), pool_.end(), [&](const Pattern* p) { return fits(*p, group, groups); }));
}

// The index-th pattern of the pool that this group can play and does not play now.
const Pattern* Randomizer::fitting(int group, const Groups& groups, int index) const {
  for (const Pattern* p : pool_) {
    if (fits(*p, group, groups) && index-- == 0) return p;
  }
  return nullptr;
}

}  // namespace velarin
