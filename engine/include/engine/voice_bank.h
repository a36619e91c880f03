#pragma once
// The sounding voices of the mixer: one per struck bell, in order of striking, held in
// storage sized for the hard limit so that striking and mixing never allocate.

#include <array>
#include <cstdint>
#include <vector>

namespace velarin {

using Sound = std::vector<float>;

struct Voice {
  const Sound* sound = nullptr;  // kept even when the mixer's sounds are replaced
  int64_t pos = 0;
  int group = -1;  // at the moment of the strike; -1: bell not in use
  double velocity = 1;
  bool manual = false;
  double level = 1;
  bool release = false;
};

// Per-frame levels and the channels that one stretch of mixing adds into.
struct MixTarget {
  std::array<const double*, 3> groupGains;  // smoothed gain of each group, by frame
  bool stereo = false;
  double* left = nullptr;
  double* right = nullptr;
};

class VoiceBank {
 public:
  static constexpr int kSoftLimit = 96;
  static constexpr int kHardLimit = 112;

  // Applies the voice limits; false when the strike is dropped.
  bool start(const Sound& sound, int group, double velocity, bool manual);
  void releaseAll();
  // Adds frames [from, to) of every voice, removing the voices that end on the way.
  void mix(const MixTarget& target, int from, int to);

  int size() const { return count_; }
  const Voice& operator[](int i) const { return voices_[i]; }
  bool uses(const Sound* sound) const;

 private:
  std::array<Voice, kHardLimit> voices_{};
  int count_ = 0;
};

}  // namespace velarin
