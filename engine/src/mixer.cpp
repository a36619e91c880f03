// The mixer's commands, recording and reports.
#include "engine/mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/beat_grid.h"

namespace velarin {
namespace {

std::string indexed(std::string_view name, std::size_t index) {
  return std::string(name) + "[" + std::to_string(index) + "]";
}

}  // namespace

Mixer::Mixer(double rate, ReportSink* sink)
    : rate_(std::isfinite(rate) && rate > 0 ? rate : 44100), sink_(sink), transport_(rate_), output_(rate_) {}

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
  Dropped dropped;
  applyConfig(config, "", dropped);
  log(dropped);
  emitState();
}

// A value that may not enter leaves the mixer's own in place: a whole field, or one entry
// of a list.
void Mixer::applyConfig(const ConfigUpdate& config, std::string_view where, Dropped& dropped) {
  const auto use = [&](const std::string& name, double value, Refusal why, auto&& apply) {
    if (why)
      dropped.push_back(std::string(where) + name + " ignored: " + why);
    else
      apply(value);
  };
  if (config.tempo)
    use("tempo", *config.tempo, checkTempo(*config.tempo), [this](double t) { transport_.setTempo(t); });
  if (config.master)
    use("master", *config.master, checkLevel(*config.master), [this](double m) { output_.setMaster(m); });
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (config.volumes) {
      const double volume = (*config.volumes)[g];
      use(indexed("volumes", g), volume, checkLevel(volume), [this, g](double v) { output_.setVolume(g, v); });
    }
    if (config.enabled) {
      const double on = (*config.enabled)[g];
      use(indexed("enabled", g), on, checkSwitch(on), [this, g](double o) { enabled_[g] = o == 1; });
    }
  }
  if (config.assign) {
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      const double group = (*config.assign)[bell];
      use(indexed("assign", bell), group, checkGroup(group),
          [this, bell](double a) { assign_[bell] = static_cast<int>(a); });
    }
  }
  if (config.stereo) output_.setStereo(*config.stereo);
  if (config.order) order_ = bells::checkedOrder(*config.order);
}

Refusal Mixer::arrange(Arrangement arrangement) {
  if (arrangement.take) {
    if (Refusal refusal = checkTake(*arrangement.take)) return refusal;
  }

  Dropped dropped;
  if (arrangement.samples) takeSounds(std::move(*arrangement.samples));
  applyConfig(arrangement.config, "config.", dropped);
  if (arrangement.take) {
    dropBadEvents(arrangement.take->events, "take.", dropped);
    sortEvents(*arrangement.take);
  }
  transport_.load(std::move(arrangement.take));
  PatternSlots::Groups patterns{};
  for (int g = 0; g < bells::kGroupCount; ++g) {
    auto& pattern = arrangement.patterns[g];
    const std::string name = indexed("patterns", g);
    if (pattern) {
      if (Refusal why = checkPattern(*pattern)) {
        // A group whose pattern may not enter falls silent, as one given none.
        dropped.push_back(name + " dropped: " + why);
        pattern.reset();
      } else {
        dropBadEvents(pattern->events, name + ".", dropped);
      }
    }
    patterns[g] = pattern ? slots_.store(std::move(*pattern)) : nullptr;
  }
  slots_.replaceAll(patterns);
  randomizer_.setEnabled(arrangement.randomEnabled);

  // The clock runs on and the current sixteenth counts as played, so the swap adds no strike.
  transport_.rejoin();
  randomizer_.restartAt(transport_.beat());
  slots_.countRevision();
  forgetUnused();
  log(dropped);
  emitState();
  return nullptr;
}

Refusal Mixer::setPattern(double group, std::optional<Pattern> pattern) {
  if (!(group == 0 || group == 1 || group == 2)) return "group must be 0, 1 or 2";
  Dropped dropped;
  if (pattern) {
    if (Refusal refusal = checkPattern(*pattern)) return refusal;
    dropBadEvents(pattern->events, "pattern.", dropped);
  }
  const Pattern* stored = pattern ? slots_.store(std::move(*pattern)) : nullptr;
  const bool waitForBeat = transport_.playing() && transport_.mode() == MixerTransport::Mode::kPatterns;
  slots_.choose(static_cast<int>(group), stored, waitForBeat);
  forgetUnused();
  log(dropped);
  emitState();
  return nullptr;
}

void Mixer::setRandom(bool enabled, std::optional<std::vector<Pattern>> pool) {
  Dropped dropped;
  if (pool) {
    std::vector<const Pattern*> kept;
    for (std::size_t i = 0; i < pool->size(); ++i) {
      auto& pattern = (*pool)[i];
      const std::string name = indexed("pool", i);
      if (Refusal why = checkPattern(pattern)) {
        dropped.push_back(name + " dropped: " + why);
        continue;
      }
      dropBadEvents(pattern.events, name + ".", dropped);
      kept.push_back(slots_.store(std::move(pattern)));
    }
    randomizer_.setPool(std::move(kept));
  }
  randomizer_.setEnabled(enabled);
  randomizer_.restartAt(transport_.beat());
  forgetUnused();
  log(dropped);
}

Refusal Mixer::randomNow(std::optional<double> group) {
  if (group && !(*group == 0 || *group == 1 || *group == 2)) return "group must be 0, 1 or 2";
  const auto only = group ? std::optional<int>(static_cast<int>(*group)) : std::nullopt;
  // A replacement reports the state itself; otherwise one report follows anyway.
  const bool replaced =
      transport_.mode() == MixerTransport::Mode::kPatterns && replacePatterns(blockOf(transport_.beat()), true, only);
  if (!replaced) emitState();
  forgetUnused();
  return nullptr;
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

Refusal Mixer::start(std::optional<Take> take, double beat) {
  Dropped dropped;
  if (take) {
    if (Refusal refusal = checkTake(*take)) return refusal;
    dropBadEvents(take->events, "take.", dropped);
    sortEvents(*take);
  }
  transport_.load(std::move(take));
  slots_.clearPending();
  moveTo(beat);
  transport_.setPlaying(true);
  forgetUnused();
  log(dropped);
  emitState();
  return nullptr;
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
  finishRecording();
  voices_.releaseAll();
  emitState();
}

void Mixer::stop() {
  transport_.setPlaying(false);
  finishRecording();
  moveTo(0);
  emitState();
}

Refusal Mixer::hit(double bell, double velocity) {
  if (!(bell >= 0 && bell < bells::kBellCount && bell == std::floor(bell)))
    return "bell must be a whole number from 0 to 14";
  if (!std::isfinite(velocity)) return "velocity must be a number";
  strike(static_cast<int>(bell), velocity, true);
  return nullptr;
}

Refusal Mixer::record(double recordId) {
  if (!std::isfinite(recordId)) return "recordId must be a number";
  // A recording still running is delivered, not dropped.
  finishRecording();
  recorder_.begin(recordId, transport_.beat(), transport_.frame());
  emitState();
  return nullptr;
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

void Mixer::log(const Dropped& dropped) {
  if (!sink_) return;
  for (const auto& line : dropped) sink_->log(line);
}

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
