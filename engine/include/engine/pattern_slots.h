#pragma once
// The pattern sounding in each group, the one waiting to enter on the next whole beat, the
// revision that counts every replacement, and the store that owns every pattern the mixer
// was given. Storing allocates and is for commands; render only moves pointers, and
// forgetUnused later frees what nothing refers to.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/bell_model.h"
#include "engine/mixer_records.h"

namespace velarin {

class PatternSlots {
 public:
  using Groups = std::array<const Pattern*, bells::kGroupCount>;

  const Pattern* store(Pattern&& pattern);

  // Null for a group without a pattern.
  const Pattern* sounding(int group) const { return sounding_[group]; }
  const Groups& sounding() const { return sounding_; }
  const std::array<bool, bells::kGroupCount>& pending() const { return hasPending_; }
  int64_t revision() const { return revision_; }

  // A pattern chosen while the clock plays patterns waits for the next whole beat; any
  // other sounds at once. Null: the group falls silent.
  void choose(int group, const Pattern* pattern, bool waitForBeat);
  // An arrangement: every group's pattern at once, nothing pending.
  void replaceAll(const Groups& patterns);
  void clearPending() { hasPending_ = {}; }
  // A replacement by the randomizer: at once, and a pending pattern of the group is dropped.
  void replace(int group, const Pattern* pattern);
  void countRevision() { ++revision_; }

  // On a whole beat: each pending pattern enters, in group order; `entered` is called
  // after each.
  template <class Entered>
  void enterPending(Entered&& entered) {
    for (int g = 0; g < bells::kGroupCount; ++g) {
      if (!hasPending_[g]) continue;
      replace(g, pending_[g]);
      entered();
    }
  }

  // Beat modulo the group's pattern length (32 without a pattern), in [0, length).
  double position(int group, double beat) const;

  // Frees the stored patterns that no slot and no entry of `alsoUsed` refers to.
  void forgetUnused(std::span<const Pattern* const> alsoUsed);

 private:
  std::vector<std::unique_ptr<const Pattern>> store_;
  Groups sounding_{};
  std::array<bool, bells::kGroupCount> hasPending_{};
  Groups pending_{};  // null: the group falls silent
  int64_t revision_ = 0;
};

}  // namespace velarin
