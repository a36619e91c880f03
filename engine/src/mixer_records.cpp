#include "engine/mixer_records.h"

#include <algorithm>
#include <cmath>

namespace velarin {
namespace {

bool isWhole(double value, double low, double high) {
  return value >= low && value <= high && value == std::floor(value);
}

template <class Event>
void dropBad(std::vector<Event>& events, std::string_view where, Dropped& dropped) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (Refusal why = checkEvent(events[i])) {
      dropped.push_back(std::string(where) + "events[" + std::to_string(i) + "] dropped: " + why);
    } else {
      events[kept++] = events[i];
    }
  }
  events.resize(kept);
}

}  // namespace

Refusal checkPattern(const Pattern& pattern) {
  if (!std::isfinite(pattern.id)) return "not a pattern record (no id)";
  if (!isWhole(pattern.group, 0, 2)) return "group must be 0, 1 or 2";
  if (!isWhole(pattern.count, 0, INFINITY)) return "count must be a whole number of voices";
  if (!(std::isfinite(pattern.length) && pattern.length > 0)) return "length must be a positive number of beats";
  return nullptr;
}

Refusal checkTake(const Take& take) {
  if (!(take.length >= 0 && take.length <= kMaxTakeLength)) return "take length must be from 0 to 10000000 beats";
  return nullptr;
}

Refusal checkEvent(const PatternEvent& event) {
  if (!std::isfinite(event.beat)) return "beat must be a number";
  if (!isWhole(event.local, 1, INFINITY)) return "local must be a voice number from 1";
  if (!std::isfinite(event.velocity)) return "velocity must be a number";
  return nullptr;
}

Refusal checkEvent(const TakeEvent& event) {
  if (!std::isfinite(event.beat)) return "beat must be a number";
  if (!isWhole(event.bell, 0, bells::kBellCount - 1)) return "bell must be a whole number from 0 to 14";
  if (!std::isfinite(event.velocity)) return "velocity must be a number";
  return nullptr;
}

Refusal checkTempo(double tempo) {
  return tempo > 0 && tempo <= kMaxTempo ? nullptr : "must be above 0 and at most 1000 beats per minute";
}

Refusal checkLevel(double level) { return std::isfinite(level) ? nullptr : "must be a number"; }

Refusal checkSwitch(double on) { return on == 0 || on == 1 ? nullptr : "must be 0 or 1"; }

Refusal checkGroup(double group) { return isWhole(group, -1, 2) ? nullptr : "must be a group from -1 to 2"; }

void dropBadEvents(std::vector<PatternEvent>& events, std::string_view where, Dropped& dropped) {
  dropBad(events, where, dropped);
}

void dropBadEvents(std::vector<TakeEvent>& events, std::string_view where, Dropped& dropped) {
  dropBad(events, where, dropped);
}

void sortEvents(Take& take) {
  std::stable_sort(take.events.begin(), take.events.end(),
                   [](const TakeEvent& a, const TakeEvent& b) { return a.beat < b.beat; });
}

}  // namespace velarin
