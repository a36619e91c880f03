#include "engine/recorder.h"

#include <algorithm>

namespace velarin {

// Room for the strikes that can sound before the limit is next checked: between two
// checks at most the hard voice limit of strikes sound (voices only leave while mixing).
Recorder::Recorder() { events_.reserve(kMaxRecordedEvents + VoiceBank::kHardLimit); }

void Recorder::begin(double recordId, double beat, int64_t frame) {
  recording_ = true;
  recordId_ = recordId;
  start_ = beat;
  startFrame_ = frame;
  events_.clear();
}

void Recorder::add(double beat, int bell, double velocity) {
  if (recording_ && events_.size() < events_.capacity())
    events_.push_back({std::max(0.0, beat - start_), bell, velocity});
}

bool Recorder::limitReached(int64_t frame, double rate) const {
  return recording_ && (events_.size() >= static_cast<std::size_t>(kMaxRecordedEvents) ||
                        static_cast<double>(frame - startFrame_) >= kMaxRecordingSeconds * rate);
}

std::optional<RecordedReport> Recorder::finish(double beat) {
  if (!recording_) return std::nullopt;
  recording_ = false;
  return RecordedReport{recordId_, events_, std::max(kMinRecordingLength, beat - start_)};
}

}  // namespace velarin
