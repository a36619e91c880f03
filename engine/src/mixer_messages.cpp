#include "engine/mixer_messages.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velarin {
namespace {

bool isWhole(double value, double low, double high) {
  return value >= low && value <= high && value == std::floor(value);
}

// A voice number or count beyond any group's bells stands for "more than any group has",
// so it stays a small integer without changing what fits or sounds.
int voicesOf(double value) { return static_cast<int>(std::min(value, static_cast<double>(bells::kBellCount + 1))); }

Refusal checkPattern(const PatternMessage& pattern) {
  if (!std::isfinite(pattern.id)) return "not a pattern record (no id)";
  if (!isWhole(pattern.group, 0, 2)) return "group must be 0, 1 or 2";
  if (!isWhole(pattern.count, 0, INFINITY)) return "count must be a whole number of voices";
  if (!(std::isfinite(pattern.length) && pattern.length > 0)) return "length must be a positive number of beats";
  return nullptr;
}

Refusal checkTake(const TakeMessage& take) {
  if (!(take.length >= 0 && take.length <= kMaxBeat)) return "take length must be from 0 to 10000000 beats";
  return nullptr;
}

Refusal decodeEvent(const PatternEventMessage& event, PatternEvent& out) {
  if (!std::isfinite(event.beat)) return "beat must be a number";
  if (!isWhole(event.local, 1, INFINITY)) return "local must be a voice number from 1";
  if (!std::isfinite(event.velocity)) return "velocity must be a number";
  out = {event.beat, voicesOf(event.local), event.velocity};
  return nullptr;
}

Refusal decodeEvent(const TakeEventMessage& event, TakeEvent& out) {
  if (!std::isfinite(event.beat)) return "beat must be a number";
  int bell = 0;
  if (Refusal why = decodeBell(event.bell, bell)) return why;
  if (!std::isfinite(event.velocity)) return "velocity must be a number";
  out = {event.beat, bell, event.velocity};
  return nullptr;
}

template <class Event, class Message>
std::vector<Event> decodeEvents(const std::vector<Message>& events, std::string_view where, Dropped& dropped) {
  std::vector<Event> kept;
  kept.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    Event event;
    if (Refusal why = decodeEvent(events[i], event))
      dropped.push_back(std::string(where) + entryName("events", i) + " dropped: " + why);
    else
      kept.push_back(event);
  }
  return kept;
}

Refusal checkTempo(double tempo) {
  return tempo > 0 && tempo <= kMaxTempo ? nullptr : "must be above 0 and at most 1000 beats per minute";
}

Refusal checkLevel(double level) { return std::isfinite(level) ? nullptr : "must be a number"; }

}  // namespace

std::string entryName(std::string_view list, std::size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

Refusal decodeGroup(double value, int& out) {
  if (!isWhole(value, 0, bells::kGroupCount - 1)) return "group must be 0, 1 or 2";
  out = static_cast<int>(value);
  return nullptr;
}

Refusal decodeBell(double value, int& out) {
  if (!isWhole(value, 0, bells::kBellCount - 1)) return "bell must be a whole number from 0 to 14";
  out = static_cast<int>(value);
  return nullptr;
}

Refusal decodePattern(const PatternMessage& message, std::string_view where, Pattern& out, Dropped& dropped) {
  if (Refusal why = checkPattern(message)) return why;
  out = {message.id, static_cast<int>(message.group), voicesOf(message.count), message.length,
         decodeEvents<PatternEvent>(message.events, where, dropped)};
  return nullptr;
}

Refusal decodeTake(const TakeMessage& message, std::string_view where, Take& out, Dropped& dropped) {
  if (Refusal why = checkTake(message)) return why;
  out = {message.length, decodeEvents<TakeEvent>(message.events, where, dropped)};
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const TakeEvent& a, const TakeEvent& b) { return a.beat < b.beat; });
  return nullptr;
}

ConfigUpdate decodeConfig(const ConfigMessage& message, std::string_view where, Dropped& dropped) {
  ConfigUpdate config;
  const auto ignored = [&](const std::string& name, Refusal why) {
    dropped.push_back(std::string(where) + name + " ignored: " + why);
  };
  if (message.tempo) {
    if (Refusal why = checkTempo(*message.tempo))
      ignored("tempo", why);
    else
      config.tempo = message.tempo;
  }
  if (message.master) {
    if (Refusal why = checkLevel(*message.master))
      ignored("master", why);
    else
      config.master = message.master;
  }
  for (int g = 0; g < bells::kGroupCount; ++g) {
    if (message.volumes) {
      const double volume = (*message.volumes)[g];
      if (Refusal why = checkLevel(volume))
        ignored(entryName("volumes", g), why);
      else
        config.volumes[g] = volume;
    }
    if (message.enabled) {
      const double on = (*message.enabled)[g];
      if (on == 0 || on == 1)
        config.enabled[g] = on == 1;
      else
        ignored(entryName("enabled", g), "must be 0 or 1");
    }
  }
  if (message.assign) {
    for (int bell = 0; bell < bells::kBellCount; ++bell) {
      const double group = (*message.assign)[bell];
      if (isWhole(group, bells::kNotInUse, bells::kGroupCount - 1))
        config.assign[bell] = static_cast<int>(group);
      else
        ignored(entryName("assign", bell), "must be a group from -1 to 2");
    }
  }
  config.stereo = message.stereo;
  if (message.order) config.order = bells::checkedOrder(*message.order);
  return config;
}

}  // namespace velarin
