// The mixer's commands, seeking, recording and reports.
#include "engine/mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velarin {
namespace {

constexpr double kMaxPatternBeat = 10'000'000;
constexpr double kBeatTolerance = 0.0000001;
constexpr double kMinRecordingLength = 4;

// Index of the first event at or after the beat, so an event exactly there is played.
std::size_t firstEventFrom(const Take& take, double beat) {
  const auto first = std::lower_bound(take.events.begin(), take.events.end(), beat - kBeatTolerance,
                                      [](const TakeEvent& e, double b) { return e.beat < b; });
  return static_cast<std::size_t>(first - take.events.begin());
}

std::string indexed(std::string_view name, std::size_t index) {
  return std::string(name) + "[" + std::to_string(index) + "]";
}

}  // namespace

Mixer::Mixer(double rate, ReportSink* sink) : rate_(std::isfinite(rate) && rate > 0 ? rate : 44100), sink_(sink) {
  // Room for the strikes that can sound before the limit is next checked.
  recorded_.reserve(kMaxRecordedEvents + VoiceBank::kHardLimit);
}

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
  if (config.tempo) {
    use("tempo", *config.tempo, checkTempo(*config.tempo), [this](double t) {
      anchorClock();
      tempo_ = t;
    });
  }
  if (config.master) use("master", *config.master, checkLevel(*config.master), [this](double m) { master_ = m; });
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (config.volumes) {
      const double volume = (*config.volumes)[g];
      use(indexed("volumes", g), volume, checkLevel(volume), [this, g](double v) { volumes_[g] = v; });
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
  if (config.stereo) stereo_ = *config.stereo;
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
  mode_ = arrangement.take ? Mode::kTake : Mode::kPatterns;
  take_ = std::move(arrangement.take);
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
    patterns_[g] = pattern ? store(std::move(*pattern)) : nullptr;
  }
  hasPending_ = {};
  randomEnabled_ = arrangement.randomEnabled;

  if (take_ && beat_ >= take_->length) beat_ = take_->length > 0 ? std::fmod(beat_, take_->length) : 0;
  anchorClock();
  // The current sixteenth counts as played, so the swap adds no strike.
  tick_ = static_cast<int64_t>(std::floor(beat_ * 4 + kBeatTolerance));
  randomBlock_ = static_cast<int64_t>(std::floor(beat_ / 32));
  cursor_ = take_ ? firstEventFrom(*take_, beat_) : 0;
  ++patternRevision_;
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
  const int g = static_cast<int>(group);
  const Pattern* stored = pattern ? store(std::move(*pattern)) : nullptr;
  if (playing_ && mode_ == Mode::kPatterns) {
    hasPending_[g] = true;
    pending_[g] = stored;
  } else {
    patterns_[g] = stored;
    ++patternRevision_;
  }
  forgetUnused();
  log(dropped);
  emitState();
  return nullptr;
}

void Mixer::setRandom(bool enabled, std::optional<std::vector<Pattern>> pool) {
  Dropped dropped;
  if (pool) {
    randomPool_.clear();
    for (std::size_t i = 0; i < pool->size(); ++i) {
      auto& pattern = (*pool)[i];
      const std::string name = indexed("pool", i);
      if (Refusal why = checkPattern(pattern)) {
        dropped.push_back(name + " dropped: " + why);
        continue;
      }
      dropBadEvents(pattern.events, name + ".", dropped);
      randomPool_.push_back(store(std::move(pattern)));
    }
  }
  randomEnabled_ = enabled;
  randomBlock_ = static_cast<int64_t>(std::floor(beat_ / 32));
  forgetUnused();
  log(dropped);
}

Refusal Mixer::randomNow(std::optional<double> group) {
  if (group && !(*group == 0 || *group == 1 || *group == 2)) return "group must be 0, 1 or 2";
  const auto only = group ? std::optional<int>(static_cast<int>(*group)) : std::nullopt;
  // A replacement reports the state itself; otherwise one report follows anyway.
  const bool replaced =
      mode_ == Mode::kPatterns && replacePatterns(static_cast<int64_t>(std::floor(beat_ / 32)), true, only);
  if (!replaced) emitState();
  forgetUnused();
  return nullptr;
}

Refusal Mixer::start(std::optional<Take> take, double beat) {
  Dropped dropped;
  if (take) {
    if (Refusal refusal = checkTake(*take)) return refusal;
    dropBadEvents(take->events, "take.", dropped);
    sortEvents(*take);
  }
  mode_ = take ? Mode::kTake : Mode::kPatterns;
  take_ = std::move(take);
  hasPending_ = {};
  moveTo(beat);
  playing_ = true;
  forgetUnused();
  log(dropped);
  emitState();
  return nullptr;
}

void Mixer::seek(double beat) {
  // Refused while recording, so the recorded beats stay continuous.
  if (!recording_) moveTo(beat);
  emitState();
}

void Mixer::moveTo(double beat) {
  const double end = mode_ == Mode::kTake && take_ ? take_->length : kMaxPatternBeat;
  beat_ = std::isnan(beat) ? 0 : std::clamp(beat, 0.0, end);
  anchorClock();
  // On a sixteenth that sixteenth plays next; between two, nothing until the next one.
  tick_ = static_cast<int64_t>(std::ceil(beat_ * 4 - kBeatTolerance)) - 1;
  randomBlock_ = static_cast<int64_t>(std::floor(beat_ / 32));
  voices_.releaseAll();
  cursor_ = take_ ? firstEventFrom(*take_, beat_) : 0;
}

void Mixer::anchorClock() {
  anchorBeat_ = beat_;
  anchorFrames_ = 0;
}

void Mixer::pause() {
  playing_ = false;
  finishRecording();
  voices_.releaseAll();
  emitState();
}

void Mixer::stop() {
  playing_ = false;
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
  recording_ = true;
  recordId_ = recordId;
  recorded_.clear();
  recordStart_ = beat_;
  recordFrame_ = frame_;
  emitState();
  return nullptr;
}

void Mixer::finishRecord() {
  finishRecording();
  emitState();
}

void Mixer::finishRecording() {
  if (!recording_) return;
  recording_ = false;
  emit(RecordedReport{recordId_, recorded_, std::max(kMinRecordingLength, beat_ - recordStart_)});
}

const Pattern* Mixer::store(Pattern&& pattern) {
  patternStore_.push_back(std::make_unique<const Pattern>(std::move(pattern)));
  return patternStore_.back().get();
}

// Drops stored patterns and sounds that nothing refers to any more. Runs after commands,
// so the render path only ever drops references.
void Mixer::forgetUnused() {
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (!hasPending_[g]) pending_[g] = nullptr;
  }
  std::erase_if(patternStore_, [this](const auto& stored) {
    const Pattern* p = stored.get();
    const auto refers = [p](const auto& list) { return std::find(list.begin(), list.end(), p) != list.end(); };
    return !refers(patterns_) && !refers(pending_) && !refers(randomPool_);
  });
  std::erase_if(soundStore_, [this](const auto& stored) {
    const Sound* s = stored.get();
    return std::find(samples_.begin(), samples_.end(), s) == samples_.end() && !voices_.uses(s);
  });
}

void Mixer::report() { emitState(); }

double Mixer::patternPosition(int group, double beat) const {
  const Pattern* pattern = group >= 0 && group < bells::kGroupCount ? patterns_[group] : nullptr;
  const double length = pattern ? pattern->length : 32;
  const double position = std::fmod(beat, length);
  if (position < 0) return position + length < length ? position + length : 0;
  return position;
}

void Mixer::log(const Dropped& dropped) {
  if (!sink_) return;
  for (const auto& line : dropped) sink_->log(line);
}

void Mixer::emit(decltype(Report::body) body) {
  if (sink_) sink_->emit(Report{transportId_, static_cast<double>(audioFrame_) / rate_, body});
}

void Mixer::emitState() {
  StateReport state{patternRevision_, beat_, tempo_, {}, playing_, recording_, peak_, {}, hasPending_};
  for (int g = 0; g < bells::kGroupCount; ++g) {
    state.positions[g] = patternPosition(g);
    if (patterns_[g]) state.active[g] = patterns_[g]->id;
  }
  emit(state);
}

}  // namespace velarin
