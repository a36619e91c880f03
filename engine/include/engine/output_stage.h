#pragma once
// The mixer's output stage: group volumes and master that glide to their targets, the
// stereo placement of the groups, the soft limiter and the level meter. It mixes the
// voices one chunk of frames at a time into scratch sized once, so it never allocates.

#include <array>
#include <span>

#include "engine/bell_model.h"
#include "engine/mixer_defaults.h"
#include "engine/voice_bank.h"

namespace velarin {

class OutputStage {
 public:
  static constexpr int kChunkFrames = 128;

  explicit OutputStage(double rate);

  void setMaster(double master) { master_ = master; }
  void setVolume(int group, double volume) { volumes_[group] = volume; }
  void setStereo(bool stereo) { stereo_ = stereo; }

  // Largest absolute output (left channel) since the last reset.
  double peak() const { return peak_; }
  void resetPeak() { peak_ = 0; }

  // Starts a chunk of at most kChunkFrames: the levels of each of its frames, empty sums.
  void beginChunk(int frames);
  // Adds the voices' frames of the chunk up to `frame` that are not mixed yet.
  void mixUpTo(VoiceBank& voices, int frame);
  // Master and limiter into the channels (right only when it is not empty).
  void finishChunk(std::span<float> left, std::span<float> right);

 private:
  double slew_;
  double master_ = kMixerDefaults.master;
  double masterNow_ = kMixerDefaults.master;
  std::array<double, bells::kGroupCount> volumes_ = kMixerDefaults.volumes;
  std::array<double, bells::kGroupCount> gains_ = kMixerDefaults.volumes;
  bool stereo_ = kMixerDefaults.stereo;
  double peak_ = 0;

  std::array<double, kChunkFrames> mixLeft_{};
  std::array<double, kChunkFrames> mixRight_{};
  std::array<double, kChunkFrames> masterCurve_{};
  std::array<std::array<double, kChunkFrames>, bells::kGroupCount> gainCurves_{};
  int mixedUpTo_ = 0;  // frames of the chunk already mixed
};

}  // namespace velarin
