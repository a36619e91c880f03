#include "engine/mixer_transport.h"

#include <algorithm>
#include <cmath>

#include "engine/beat_grid.h"

namespace velarin {
void MixerTransport::setTempo(double tempo) {
  anchor();
  tempo_ = tempo;
}

void MixerTransport::load(std::optional<Take> take) {
  mode_ = take ? Mode::kTake : Mode::kPatterns;
  take_ = std::move(take);
}

void MixerTransport::moveTo(double beat) {
  const double end = take_ && mode_ == Mode::kTake ? take_->length : kMaxBeat;
  beat_ = std::isnan(beat) ? 0 : std::clamp(beat, 0.0, end);
  anchor();
  // On a sixteenth that sixteenth plays next; between two, nothing until the next one.
  tick_ = static_cast<int64_t>(std::ceil(beat_ * 4 - kBeatTolerance)) - 1;
  cursor_ = take_ ? firstEventFrom(beat_) : 0;
}

void MixerTransport::rejoin() {
  if (take_ && beat_ >= take_->length) beat_ = take_->length > 0 ? std::fmod(beat_, take_->length) : 0;
  anchor();
  tick_ = sixteenthOf(beat_);
  cursor_ = take_ ? firstEventFrom(beat_) : 0;
}

void MixerTransport::advance(bool running) {
  ++frame_;
  // Frames counted from the anchor and multiplied once: adding the step frame by frame
  // would drift by whole frames over minutes.
  if (running) beat_ = anchorBeat_ + static_cast<double>(++anchorFrames_) * tempo_ / (60 * rate_);
}

std::optional<int64_t> MixerTransport::nextSixteenth() {
  const int64_t sixteenth = sixteenthOf(beat_);
  if (sixteenth == tick_) return std::nullopt;
  tick_ = sixteenth;
  return sixteenth;
}

const TakeEvent* MixerTransport::nextDueEvent() {
  if (!take_ || cursor_ >= take_->events.size()) return nullptr;
  const TakeEvent& event = take_->events[cursor_];
  if (event.beat > beat_ + kBeatTolerance) return nullptr;
  ++cursor_;
  return &event;
}

void MixerTransport::anchor() {
  anchorBeat_ = beat_;
  anchorFrames_ = 0;
}

// Index of the first event at or after the beat, so an event exactly there is played.
std::size_t MixerTransport::firstEventFrom(double beat) const {
  const auto first = std::lower_bound(take_->events.begin(), take_->events.end(), beat - kBeatTolerance,
                                      [](const TakeEvent& e, double b) { return e.beat < b; });
  return static_cast<std::size_t>(first - take_->events.begin());
}

}  // namespace velarin
