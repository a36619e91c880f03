// The mixer's render path: clock, scheduling, strikes and the output stage. Allocates nothing.
#include <algorithm>
#include <cmath>

#include "engine/mixer.h"
#include "engine/mixer_output.h"

namespace velarin {
namespace {

constexpr double kBeatTolerance = 0.0000001;
constexpr double kEventTolerance = 0.0001;
constexpr double kReportsPerSecond = 25;

}  // namespace

void Mixer::render(std::span<float> left, std::span<float> right, std::optional<int64_t> contextFrame) {
  const int64_t first = contextFrame.value_or(frame_);
  const bool twoChannels = right.size() == left.size();
  for (std::size_t done = 0; done < left.size(); done += kChunkFrames) {
    const std::size_t n = std::min<std::size_t>(kChunkFrames, left.size() - done);
    renderChunk(left.subspan(done, n), twoChannels ? right.subspan(done, n) : std::span<float>{},
                first + static_cast<int64_t>(done));
  }
  audioFrame_ = first + static_cast<int64_t>(left.size());
  if (frame_ - lastReport_ >= rate_ / kReportsPerSecond) {
    emitState();
    peak_ = 0;
    lastReport_ = frame_;
  }
}

// Scheduling runs frame by frame; voices are mixed in stretches between strikes, which
// gives the same sums as mixing every frame in turn.
void Mixer::renderChunk(std::span<float> left, std::span<float> right, int64_t firstFrame) {
  const int frames = static_cast<int>(left.size());
  const double slew = glideStep(rate_);
  for (int n = 0; n < frames; ++n) {
    masterNow_ += (master_ - masterNow_) * slew;
    masterCurve_[n] = masterNow_;
    for (int g = 0; g < bells::kGroupCount; ++g) {
      gains_[g] += (volumes_[g] - gains_[g]) * slew;
      gainCurves_[g][n] = gains_[g];
    }
  }
  std::fill_n(mixLeft_.begin(), frames, 0.0);
  std::fill_n(mixRight_.begin(), frames, 0.0);

  rendering_ = true;
  mixedUpTo_ = 0;
  for (int n = 0; n < frames; ++n) {
    chunkFrame_ = n;
    audioFrame_ = firstFrame + n;
    if (playing_) schedule();
    ++frame_;
    advanceClock();
  }
  mixUpTo(frames);
  rendering_ = false;

  for (int n = 0; n < frames; ++n) {
    const double l = softLimit(mixLeft_[n] * masterCurve_[n]);
    left[n] = static_cast<float>(l);
    if (!right.empty()) right[n] = static_cast<float>(softLimit(mixRight_[n] * masterCurve_[n]));
    peak_ = std::max(peak_, std::fabs(l));
  }
}

void Mixer::mixUpTo(int chunkFrame) {
  const MixTarget target{{gainCurves_[0].data(), gainCurves_[1].data(), gainCurves_[2].data()},
                         stereo_,
                         mixLeft_.data(),
                         mixRight_.data()};
  voices_.mix(target, mixedUpTo_, chunkFrame);
  mixedUpTo_ = chunkFrame;
}

void Mixer::advanceClock() {
  // Frames counted from the anchor and multiplied once: adding the step frame by frame
  // would drift by whole frames over minutes.
  if (playing_ || recording_) beat_ = anchorBeat_ + static_cast<double>(++anchorFrames_) * tempo_ / (60 * rate_);
  if (!recording_) return;
  const bool full = recorded_.size() >= static_cast<std::size_t>(kMaxRecordedEvents);
  if (full || frame_ - recordFrame_ >= kMaxRecordingSeconds * rate_) finishRecording();
}

void Mixer::schedule() {
  if (mode_ == Mode::kTake) {
    scheduleTake();
  } else {
    schedulePatterns();
  }
}

void Mixer::scheduleTake() {
  const auto& events = take_->events;
  while (cursor_ < events.size() && events[cursor_].beat <= beat_ + kBeatTolerance) {
    const TakeEvent& event = events[cursor_++];
    strike(static_cast<int>(event.bell), event.velocity, false);
  }
  if (beat_ >= take_->length) {
    playing_ = false;
    finishRecording();
    emit(EndedReport{});
  }
}

void Mixer::schedulePatterns() {
  const auto sixteenth = static_cast<int64_t>(std::floor(beat_ * 4 + kBeatTolerance));
  if (sixteenth == tick_) return;
  tick_ = sixteenth;
  checkRandomBlock(sixteenth);
  if (sixteenth % 4 == 0) enterPending();
  for (int g = 0; g < bells::kGroupCount; ++g) {
    const Pattern* pattern = patterns_[g];
    if (!pattern || !enabled_[g]) continue;
    const double position = patternPosition(g, static_cast<double>(sixteenth) / 4);
    const auto voices = bells::groupVoices(assign_, order_, g);
    for (const PatternEvent& event : pattern->events) {
      if (std::fabs(event.beat - position) >= kEventTolerance || event.local > voices.count) continue;
      strike(voices.bell(static_cast<int>(event.local)), event.velocity, false);
    }
  }
}

// A pattern chosen during playback enters on a whole beat and continues from the common clock.
void Mixer::enterPending() {
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (!hasPending_[g]) continue;
    patterns_[g] = pending_[g];
    hasPending_[g] = false;
    pending_[g] = nullptr;
    ++patternRevision_;
    emitState();
  }
}

void Mixer::strike(int bell, double velocity, bool manual) {
  const int group = assign_[bell];
  const bool inUse = group >= 0 && group < bells::kGroupCount;
  if (!manual && !(inUse && enabled_[group])) return;
  const Sound* sound = samples_[bell];
  if (!sound) return;
  if (rendering_) mixUpTo(chunkFrame_);
  if (!voices_.start(*sound, group, velocity, manual)) return;
  emit(StrikeReport{bell, mode_ == Mode::kTake ? beat_ : patternPosition(group)});
  if (!recording_) return;
  // Between two limit checks at most kHardLimit strikes sound (voices only leave while
  // mixing), so the reserve past the limit is never exceeded.
  if (recorded_.size() < recorded_.capacity())
    recorded_.push_back({std::max(0.0, beat_ - recordStart_), bell, velocity});
}

}  // namespace velarin
