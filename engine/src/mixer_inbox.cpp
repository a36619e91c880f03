#include "engine/mixer_inbox.h"

#include <cmath>
#include <string>

namespace velarin {
namespace {

// A list's pattern that may not enter is left out as a whole, with its line.
std::optional<Pattern> entryOf(const PatternMessage& message, const std::string& name, Dropped& dropped) {
  Pattern pattern;
  if (Refusal why = decodePattern(message, name + ".", pattern, dropped)) {
    dropped.push_back(name + " dropped: " + why);
    return std::nullopt;
  }
  return pattern;
}

}  // namespace

Refusal MixerInbox::config(const ConfigMessage& message) {
  Dropped dropped;
  const ConfigUpdate config = decodeConfig(message, "", dropped);
  log(dropped);
  mixer_.configure(config);
  return nullptr;
}

Refusal MixerInbox::arrangement(ArrangementMessage&& message) {
  Dropped dropped;
  Arrangement arrangement;
  arrangement.config = decodeConfig(message.config, "config.", dropped);
  if (message.take) {
    if (Refusal refusal = decodeTake(*message.take, "take.", arrangement.take.emplace(), dropped)) return refusal;
  }
  for (int g = 0; g < bells::kGroupCount; ++g) {
    // A group whose pattern may not enter falls silent, as one given none.
    if (const auto& pattern = message.patterns[g])
      arrangement.patterns[g] = entryOf(*pattern, entryName("patterns", g), dropped);
  }
  arrangement.samples = std::move(message.samples);
  arrangement.randomEnabled = message.randomEnabled;
  log(dropped);
  mixer_.arrange(std::move(arrangement));
  return nullptr;
}

Refusal MixerInbox::pattern(double group, const std::optional<PatternMessage>& message) {
  int g = 0;
  if (Refusal refusal = decodeGroup(group, g)) return refusal;
  Dropped dropped;
  std::optional<Pattern> pattern;
  if (message) {
    if (Refusal refusal = decodePattern(*message, "pattern.", pattern.emplace(), dropped)) return refusal;
  }
  log(dropped);
  mixer_.setPattern(g, std::move(pattern));
  return nullptr;
}

Refusal MixerInbox::random(bool enabled, const std::optional<std::vector<PatternMessage>>& pool) {
  Dropped dropped;
  std::optional<std::vector<Pattern>> patterns;
  if (pool) {
    patterns.emplace();
    for (std::size_t i = 0; i < pool->size(); ++i) {
      if (auto pattern = entryOf((*pool)[i], entryName("pool", i), dropped)) patterns->push_back(std::move(*pattern));
    }
  }
  log(dropped);
  mixer_.setRandom(enabled, std::move(patterns));
  return nullptr;
}

Refusal MixerInbox::randomNow(std::optional<double> group) {
  std::optional<int> only;
  if (group) {
    if (Refusal refusal = decodeGroup(*group, only.emplace())) return refusal;
  }
  mixer_.randomNow(only);
  return nullptr;
}

Refusal MixerInbox::start(const std::optional<TakeMessage>& message, double beat) {
  Dropped dropped;
  std::optional<Take> take;
  if (message) {
    if (Refusal refusal = decodeTake(*message, "take.", take.emplace(), dropped)) return refusal;
  }
  log(dropped);
  mixer_.start(std::move(take), beat);
  return nullptr;
}

Refusal MixerInbox::hit(double bell, double velocity) {
  int b = 0;
  if (Refusal refusal = decodeBell(bell, b)) return refusal;
  if (!std::isfinite(velocity)) return "velocity must be a number";
  mixer_.hit(b, velocity);
  return nullptr;
}

Refusal MixerInbox::record(double recordId) {
  if (!std::isfinite(recordId)) return "recordId must be a number";
  mixer_.record(recordId);
  return nullptr;
}

Refusal MixerInbox::countIn(double beats) {
  if (!(beats == std::floor(beats) && beats >= 0 && beats <= Metronome::kMaxCountInBeats))
    return "beats must be a whole number from 0 to 8";
  mixer_.countIn(static_cast<int>(beats));
  return nullptr;
}

void MixerInbox::log(const Dropped& dropped) {
  if (!log_) return;
  for (const auto& line : dropped) log_->log(line);
}

}  // namespace velarin
