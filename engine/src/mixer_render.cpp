// The mixer's render path: the clock, scheduling and strikes, in step with the output
// stage. Allocates nothing.
#include <algorithm>
#include <cmath>

#include "engine/beat_grid.h"
#include "engine/mixer.h"

namespace velarin {
namespace {

constexpr double kReportsPerSecond = 25;

}  // namespace

void Mixer::render(std::span<float> left, std::span<float> right, std::optional<int64_t> contextFrame) {
  const int64_t first = contextFrame.value_or(transport_.frame());
  const bool twoChannels = right.size() == left.size();
  for (std::size_t done = 0; done < left.size(); done += OutputStage::kChunkFrames) {
    const std::size_t n = std::min<std::size_t>(OutputStage::kChunkFrames, left.size() - done);
    renderChunk(left.subspan(done, n), twoChannels ? right.subspan(done, n) : std::span<float>{},
                first + static_cast<int64_t>(done));
  }
  audioFrame_ = first + static_cast<int64_t>(left.size());
  if (transport_.frame() - lastReport_ >= rate_ / kReportsPerSecond) {
    emitState();
    output_.resetPeak();
    lastReport_ = transport_.frame();
  }
}

// Scheduling runs frame by frame; voices are mixed in stretches between strikes, which
// gives the same sums as mixing every frame in turn.
void Mixer::renderChunk(std::span<float> left, std::span<float> right, int64_t firstFrame) {
  const int frames = static_cast<int>(left.size());
  output_.beginChunk(frames);
  rendering_ = true;
  for (int n = 0; n < frames; ++n) {
    chunkFrame_ = n;
    audioFrame_ = firstFrame + n;
    // A count-in holds the clock where the start put it.
    const bool countingIn = metronome_.countingIn();
    if (countingIn) {
      metronome_.countInFrame(n);
    } else if (transport_.playing()) {
      schedule();
    }
    transport_.advance(!countingIn && (transport_.playing() || recorder_.recording()));
    if (recorder_.limitReached(transport_.frame(), rate_)) finishRecording();
  }
  output_.mixUpTo(voices_, frames);
  rendering_ = false;
  output_.finishChunk(left, right);
  metronome_.addTo(left, right);
}

void Mixer::schedule() {
  const auto sixteenth = transport_.nextSixteenth();
  if (sixteenth && *sixteenth % 4 == 0 && metronome_.clicking()) metronome_.click(chunkFrame_, false);
  if (transport_.mode() == MixerTransport::Mode::kTake) {
    scheduleTake();
  } else {
    schedulePatterns(sixteenth);
  }
}

void Mixer::scheduleTake() {
  while (const TakeEvent* event = transport_.nextDueEvent()) strike(event->bell, event->velocity, false);
  if (transport_.takeEnded()) {
    transport_.setPlaying(false);
    finishRecording();
    emit(EndedReport{});
  }
}

void Mixer::schedulePatterns(std::optional<int64_t> sixteenth) {
  if (!sixteenth) return;
  if (randomizer_.due(*sixteenth)) replacePatterns(blockOf(static_cast<double>(*sixteenth) / 4), false, std::nullopt);
  // A pattern chosen during playback enters on a whole beat and continues from the common clock.
  if (*sixteenth % 4 == 0) slots_.enterPending([this] { emitState(); });
  for (int g = 0; g < bells::kGroupCount; ++g) {
    const Pattern* pattern = slots_.sounding(g);
    if (!pattern || !enabled_[g]) continue;
    const double position = patternPosition(g, static_cast<double>(*sixteenth) / 4);
    const auto voices = bells::groupVoices(assign_, order_, g);
    for (const PatternEvent& event : pattern->events) {
      if (std::fabs(event.beat - position) >= kEventTolerance || event.local > voices.count) continue;
      strike(voices.bell(event.local), event.velocity, false);
    }
  }
}

void Mixer::strike(int bell, double velocity, bool manual) {
  const int group = assign_[bell];
  const bool inUse = group >= 0 && group < bells::kGroupCount;
  if (!manual && !(inUse && enabled_[group])) return;
  const Sound* sound = samples_[bell];
  if (!sound) return;
  if (rendering_) output_.mixUpTo(voices_, chunkFrame_);
  if (!voices_.start(*sound, group, velocity, manual)) return;
  const bool take = transport_.mode() == MixerTransport::Mode::kTake;
  emit(StrikeReport{bell, take ? transport_.beat() : patternPosition(group)});
  // Strikes of the count-in only get ready: they are not part of the recording.
  if (!metronome_.countingIn()) recorder_.add(transport_.beat(), bell, velocity);
}

}  // namespace velarin
