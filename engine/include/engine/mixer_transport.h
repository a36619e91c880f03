#pragma once
// The mixer's clock and transport: the beat, advanced frame by frame at the tempo from an
// anchor, what it plays (three patterns or one take) and where start, seek, pause and stop
// put it. It strikes nothing itself; the mixer asks it for the sixteenths and take events
// that are due.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/mixer_defaults.h"
#include "engine/mixer_records.h"

namespace velarin {

class MixerTransport {
 public:
  enum class Mode { kPatterns, kTake };

  explicit MixerTransport(double rate) : rate_(rate) {}

  double beat() const { return beat_; }
  double tempo() const { return tempo_; }
  bool playing() const { return playing_; }
  Mode mode() const { return mode_; }
  const Take* take() const { return take_ ? &*take_ : nullptr; }
  // Frames rendered since the mixer was made.
  int64_t frame() const { return frame_; }

  // From the next frame on, without a jump in position.
  void setTempo(double tempo);
  // The material of a start or an arrangement: a take, or the patterns when there is none.
  void load(std::optional<Take> take);
  void setPlaying(bool playing) { playing_ = playing; }

  // A seek: to the beat clamped to the material, the sixteenth on it played next.
  void moveTo(double beat);
  // An arrangement: the clock runs on (a take wraps), the current sixteenth counts as played.
  void rejoin();

  // One frame rendered; the beat runs while playing or recording.
  void advance(bool running);
  // The sixteenth reached when it was not handled yet.
  std::optional<int64_t> nextSixteenth();
  // The next take event due by the current beat, once each.
  const TakeEvent* nextDueEvent();
  bool takeEnded() const { return take_ && beat_ >= take_->length; }

 private:
  void anchor();
  std::size_t firstEventFrom(double beat) const;

  double rate_;
  double beat_ = 0;
  double anchorBeat_ = 0;
  int64_t anchorFrames_ = 0;  // frames the clock has run since the anchor
  int64_t tick_ = -1;         // the last sixteenth handled
  int64_t frame_ = 0;
  double tempo_ = kMixerDefaults.tempo;
  bool playing_ = false;
  Mode mode_ = Mode::kPatterns;
  std::optional<Take> take_;
  std::size_t cursor_ = 0;  // the next take event to play
};

}  // namespace velarin
