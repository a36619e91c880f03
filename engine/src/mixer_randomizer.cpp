// The pattern randomizer: every 32 beats one group's pattern changes to another that fits
// the group; on request all groups (or one) change at once.
#include <algorithm>
#include <cmath>

#include "engine/mixer.h"

namespace velarin {
namespace {

constexpr double kBlockBeats = 32;
constexpr double kBeatTolerance = 0.0000001;

}  // namespace

void Mixer::checkRandomBlock(int64_t sixteenth) {
  const auto block =
      static_cast<int64_t>(std::floor((static_cast<double>(sixteenth) / 4 + kBeatTolerance) / kBlockBeats));
  if (randomEnabled_ && block > randomBlock_) replacePatterns(block, false, std::nullopt);
}

// Random numbers are drawn in a fixed order: the group (block replacement only), then
// one per changing group for its pattern.
bool Mixer::replacePatterns(int64_t block, bool immediate, std::optional<int> onlyGroup) {
  randomBlock_ = block;
  const auto counts = bells::groupCounts(assign_);
  std::array<int, bells::kGroupCount> candidates{};
  int candidateCount = 0;
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (counts[g] == 0 || (!immediate && !enabled_[g]) || (onlyGroup && *onlyGroup != g)) continue;
    if (fittingCount(g, counts[g]) > 0) candidates[candidateCount++] = g;
  }
  if (candidateCount == 0) return false;

  int first = 0;
  int last = candidateCount;
  if (!immediate) {
    first = static_cast<int>(random_.next() * candidateCount);
    last = first + 1;
  }
  for (int i = first; i < last; ++i) {
    const int g = candidates[i];
    const int index = static_cast<int>(random_.next() * fittingCount(g, counts[g]));
    const Pattern* chosen = fitting(g, counts[g], index);
    patterns_[g] = chosen;
    ++patternRevision_;
    hasPending_[g] = false;
    pending_[g] = nullptr;
    emit(RandomizedReport{patternRevision_, g, chosen->id, patternPosition(g)});
  }
  emitState();
  return true;
}

bool Mixer::fits(const Pattern& pattern, int group, int bells) const {
  const Pattern* current = patterns_[group];
  return pattern.group == group && pattern.count <= bells && !(current && pattern.id == current->id);
}

int Mixer::fittingCount(int group, int bells) const {
  return static_cast<int>(
      std::count_if(randomPool_.begin(), randomPool_.end(), [&](const Pattern* p) { return fits(*p, group, bells); }));
}

// The index-th pattern of the pool that this group can play and does not play now.
const Pattern* Mixer::fitting(int group, int bells, int index) const {
  for (const Pattern* p : randomPool_) {
    if (fits(*p, group, bells) && index-- == 0) return p;
  }
  return nullptr;
}

}  // namespace velarin
