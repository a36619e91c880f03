#include "engine/mixer_records.h"

#include <algorithm>
#include <cmath>

namespace velarin {
namespace {

bool isWhole(double value, double low, double high) {
  return value >= low && value <= high && value == std::floor(value);
}

template <class Event>
bool allFinite(const std::vector<Event>& events, double Event::*field) {
  return std::all_of(events.begin(), events.end(), [field](const Event& e) { return std::isfinite(e.*field); });
}

}  // namespace

Refusal checkPattern(const Pattern& pattern) {
  if (!std::isfinite(pattern.id)) return "pattern: id is missing";
  if (!isWhole(pattern.group, 0, 2)) return "pattern: group must be 0, 1 or 2";
  if (!isWhole(pattern.count, 0, INFINITY)) return "pattern: count must be a whole number of voices";
  if (!(std::isfinite(pattern.length) && pattern.length > 0))
    return "pattern: length must be a positive number of beats";
  if (!allFinite(pattern.events, &PatternEvent::beat)) return "pattern: every event needs a beat";
  const auto& events = pattern.events;
  if (!std::all_of(events.begin(), events.end(), [](const PatternEvent& e) { return isWhole(e.local, 1, INFINITY); }))
    return "pattern: every event needs a voice number from 1";
  if (!allFinite(pattern.events, &PatternEvent::velocity)) return "pattern: velocity must be a number";
  return nullptr;
}

Refusal checkTake(const Take& take) {
  if (!(take.length >= 0 && take.length <= kMaxTakeLength)) return "take: length must be from 0 to 10000000 beats";
  if (!allFinite(take.events, &TakeEvent::beat)) return "take: every event needs a beat";
  const auto& events = take.events;
  if (!std::all_of(events.begin(), events.end(),
                   [](const TakeEvent& e) { return isWhole(e.bell, 0, bells::kBellCount - 1); }))
    return "take: every event needs a bell from 0 to 14";
  if (!allFinite(take.events, &TakeEvent::velocity)) return "take: velocity must be a number";
  return nullptr;
}

Refusal checkConfig(const ConfigUpdate& config) {
  if (config.tempo && !(*config.tempo > 0 && *config.tempo <= kMaxTempo))
    return "config: tempo must be above 0 and at most 1000 beats per minute";
  if (config.master && !std::isfinite(*config.master)) return "config: master must be a number";
  if (config.volumes &&
      !std::all_of(config.volumes->begin(), config.volumes->end(), [](double v) { return std::isfinite(v); }))
    return "config: volumes must be three numbers";
  if (config.enabled &&
      !std::all_of(config.enabled->begin(), config.enabled->end(), [](double on) { return on == 0 || on == 1; }))
    return "config: enabled must be three switches";
  if (config.assign &&
      !std::all_of(config.assign->begin(), config.assign->end(), [](double g) { return isWhole(g, -1, 2); }))
    return "config: assign must hold 15 groups from -1 to 2";
  return nullptr;
}

void sortEvents(Take& take) {
  std::stable_sort(take.events.begin(), take.events.end(),
                   [](const TakeEvent& a, const TakeEvent& b) { return a.beat < b.beat; });
}

}  // namespace velarin
