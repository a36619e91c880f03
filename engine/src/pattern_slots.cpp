#include "engine/pattern_slots.h"

#include <algorithm>
#include <cmath>

#include "engine/beat_grid.h"

namespace velarin {

const Pattern* PatternSlots::store(Pattern&& pattern) {
  store_.push_back(std::make_unique<const Pattern>(std::move(pattern)));
  return store_.back().get();
}

void PatternSlots::choose(int group, const Pattern* pattern, bool waitForBeat) {
  if (waitForBeat) {
    hasPending_[group] = true;
    pending_[group] = pattern;
  } else {
    sounding_[group] = pattern;
    ++revision_;
  }
}

void PatternSlots::replaceAll(const Groups& patterns) {
  sounding_ = patterns;
  clearPending();
}

void PatternSlots::replace(int group, const Pattern* pattern) {
  sounding_[group] = pattern;
  hasPending_[group] = false;
  pending_[group] = nullptr;
  ++revision_;
}

double PatternSlots::position(int group, double beat) const {
  const Pattern* pattern = group >= 0 && group < bells::kGroupCount ? sounding_[group] : nullptr;
  const double length = pattern ? pattern->length : kBlockBeats;
  const double position = std::fmod(beat, length);
  if (position < 0) return position + length < length ? position + length : 0;
  return position;
}

void PatternSlots::forgetUnused(std::span<const Pattern* const> alsoUsed) {
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (!hasPending_[g]) pending_[g] = nullptr;
  }
  std::erase_if(store_, [&](const auto& stored) {
    const Pattern* p = stored.get();
    const auto refers = [p](const auto& list) { return std::find(list.begin(), list.end(), p) != list.end(); };
    return !refers(sounding_) && !refers(pending_) && !refers(alsoUsed);
  });
}

}  // namespace velarin
