// The mixer's commands, recording and reports.
#include "engine/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/beat_grid.h"

namespace velarin {

Mixer::Mixer(double rate, ReportSink* sink)
    : rate_(std::isfinite(rate) && rate > 0 ? rate : 44100),
      sink_(sink),
      transport_(rate_),
      output_(rate_),
      metronome_(rate_) {}

void Mixer::adoptTransportId(double transportId) {
  if (transportId == std::floor(transportId) && std::fabs(transportId) < 9e15)
    transportId_ = static_cast<int64_t>(transportId);
}

void Mixer::setSamples(SoundSet sounds) {
  takeSounds(std::move(sounds));
  forgetUnused();
}

void Mixer::takeSounds(SoundSet&& sounds) {
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    auto& sound = sounds[bell];
    // A sample that is not a number would silence every frame it sounds in.
    std::replace_if(
        sound.begin(), sound.end(), [](float s) { return !std::isfinite(s); }, 0.0f);
    if (sound.empty()) {
      samples_[bell] = nullptr;
      continue;
    }
    soundStore_.push_back(std::make_unique<Sound>(std::move(sound)));
    samples_[bell] = soundStore_.back().get();
  }
}

void Mixer::configure(const ConfigUpdate& config) {
  applyConfig(config);
  emitState();
}

void Mixer::applyConfig(const ConfigUpdate& config) {
  if (config.tempo) transport_.setTempo(*config.tempo);
  if (config.master) output_.setMaster(*config.master);
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (config.volumes[g]) output_.setVolume(g, *config.volumes[g]);
    if (config.enabled[g]) enabled_[g] = *config.enabled[g];
  }
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    if (config.assign[bell]) assign_[bell] = *config.assign[bell];
  }
  if (config.stereo) output_.setStereo(*config.stereo);
  if (config.order) order_ = *config.order;
}

void Mixer::arrange(Arrangement arrangement) {
  if (arrangement.samples) takeSounds(std::move(*arrangement.samples));
  applyConfig(arrangement.config);
  transport_.load(std::move(arrangement.take));
  PatternSlots::Groups patterns{};
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (auto& pattern = arrangement.patterns[g]) patterns[g] = slots_.store(std::move(*pattern));
  }
  slots_.replaceAll(patterns);
  randomizer_.setEnabled(arrangement.randomEnabled);

  // The clock runs on and the current sixteenth counts as played, so the swap adds no strike.
  transport_.rejoin();
  randomizer_.restartAt(transport_.beat());
  slots_.countRevision();
  forgetUnused();
  emitState();
}

void Mixer::setPattern(int group, std::optional<Pattern> pattern) {
  const Pattern* stored = pattern ? slots_.store(std::move(*pattern)) : nullptr;
  const bool waitForBeat = transport_.playing() && transport_.mode() == MixerTransport::Mode::kPatterns;
  slots_.choose(group, stored, waitForBeat);
  forgetUnused();
  emitState();
}

void Mixer::setRandom(bool enabled, std::optional<std::vector<Pattern>> pool) {
  if (pool) {
    std::vector<const Pattern*> stored;
    for (auto& pattern : *pool) stored.push_back(slots_.store(std::move(pattern)));
    randomizer_.setPool(std::move(stored));
  }
  randomizer_.setEnabled(enabled);
  randomizer_.restartAt(transport_.beat());
  forgetUnused();
}

void Mixer::randomNow(std::optional<int> group) {
  // A replacement reports the state itself; otherwise one report follows anyway.
  const bool replaced =
      transport_.mode() == MixerTransport::Mode::kPatterns && replacePatterns(blockOf(transport_.beat()), true, group);
  if (!replaced) emitState();
  forgetUnused();
}

// Applies what the randomizer chose: each change sounds at once and is reported, then
// one state report follows.
bool Mixer::replacePatterns(int64_t block, bool immediate, std::optional<int> onlyGroup) {
  const Randomizer::Groups groups{bells::groupCounts(assign_), enabled_, slots_.sounding()};
  const auto changes = randomizer_.choose(block, immediate, onlyGroup, groups);
  if (changes.count == 0) return false;
  for (const auto& change : changes.all()) {
    slots_.replace(change.group, change.pattern);
    emit(RandomizedReport{slots_.revision(), change.group, change.pattern->id, patternPosition(change.group)});
  }
  emitState();
  return true;
}

void Mixer::start(std::optional<Take> take, double beat) {
  transport_.load(std::move(take));
  slots_.clearPending();
  moveTo(beat);
  transport_.setPlaying(true);
  metronome_.beginCountIn(transport_.tempo());
  forgetUnused();
  emitState();
}

void Mixer::seek(double beat) {
  // Refused while recording, so the recorded beats stay continuous.
  if (!recorder_.recording()) moveTo(beat);
  emitState();
}

// Every voice starts its release fade, so a jump never cuts a sound abruptly and never
// lets the old material ring on at full level.
void Mixer::moveTo(double beat) {
  transport_.moveTo(beat);
  randomizer_.restartAt(transport_.beat());
  voices_.releaseAll();
}

void Mixer::pause() {
  transport_.setPlaying(false);
  metronome_.cancelCountIn();
  finishRecording();
  voices_.releaseAll();
  emitState();
}

void Mixer::stop() {
  transport_.setPlaying(false);
  metronome_.cancelCountIn();
  finishRecording();
  moveTo(0);
  emitState();
}

void Mixer::hit(int bell, double velocity) { strike(bell, velocity, true); }

void Mixer::record(double recordId) {
  // A recording still running is delivered, not dropped.
  finishRecording();
  // Without playback the clock runs for the recording alone, after the armed count-in; the
  // time limit counts from where the clock runs.
  if (!transport_.playing()) metronome_.beginCountIn(transport_.tempo());
  recorder_.begin(recordId, transport_.beat(), transport_.frame() + metronome_.countInFramesLeft());
  emitState();
}

void Mixer::finishRecord() {
  finishRecording();
  emitState();
}

void Mixer::finishRecording() {
  if (const auto recorded = recorder_.finish(transport_.beat())) emit(*recorded);
}

// Drops stored patterns and sounds that nothing refers to any more. Runs after commands,
// so the render path only ever drops references.
void Mixer::forgetUnused() {
  slots_.forgetUnused(randomizer_.pool());
  std::erase_if(soundStore_, [this](const auto& stored) {
    const Sound* s = stored.get();
    return std::find(samples_.begin(), samples_.end(), s) == samples_.end() && !voices_.uses(s);
  });
}

void Mixer::report() { emitState(); }

void Mixer::emit(decltype(Report::body) body) {
  if (sink_) sink_->emit(Report{transportId_, static_cast<double>(audioFrame_) / rate_, body});
}

void Mixer::emitState() {
  StateReport state{slots_.revision(),    transport_.beat(),     transport_.tempo(), {},
                    transport_.playing(), recorder_.recording(), output_.peak(),     {},
                    slots_.pending()};
  for (int g = 0; g < bells::kGroupCount; ++g) {
    state.positions[g] = patternPosition(g);
    if (const Pattern* pattern = slots_.sounding(g)) state.active[g] = pattern->id;
  }
  emit(state);
}

}  // namespace velarin
