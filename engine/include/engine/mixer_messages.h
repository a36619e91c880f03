#pragma once
// Commands as they arrive from the page: every number a JavaScript number, nothing checked
// yet. The decode functions turn them into the mixer's typed records once, at the edge,
// and decide what may enter: a record as a whole, and each entry of its lists.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/beat_grid.h"
#include "engine/bell_model.h"
#include "engine/mixer_records.h"

namespace velarin {

struct PatternEventMessage {
  double beat = 0;
  double local = 1;
  double velocity = 1;
};

struct PatternMessage {
  double id = 0;
  double group = 0;
  double count = 0;
  double length = kBlockBeats;
  std::vector<PatternEventMessage> events;
};

struct TakeEventMessage {
  double beat = 0;
  double bell = 0;
  double velocity = 1;
};

struct TakeMessage {
  double length = 0;
  std::vector<TakeEventMessage> events;  // in any order
};

// Each field that is present is decoded.
struct ConfigMessage {
  std::optional<double> tempo{};
  std::optional<double> master{};
  std::optional<std::array<double, bells::kGroupCount>> volumes{};
  std::optional<std::array<double, bells::kGroupCount>> enabled{};  // 0 or 1 each
  std::optional<std::array<double, bells::kBellCount>> assign{};
  std::optional<bool> stereo{};
  std::optional<std::array<double, bells::kBellCount>> order{};  // passes through checkedOrder
};

struct ArrangementMessage {
  std::optional<SoundSet> samples;
  ConfigMessage config;
  std::optional<TakeMessage> take;
  std::array<std::optional<PatternMessage>, bells::kGroupCount> patterns;
  bool randomEnabled = false;
};

// The fastest tempo the mixer takes, in beats per minute.
inline constexpr double kMaxTempo = 1000;

// "pool[2]": the name of a list's entry in the lines of what was left out.
std::string entryName(std::string_view list, std::size_t index);

// Each decode returns null and fills `out`, or the refusal and leaves `out` alone. A
// record's own fields decide whether it enters; its events are judged one by one, and
// those left out get a line in `dropped`, named after `where` ("pool[2]." or "").
Refusal decodeGroup(double value, int& out);
Refusal decodeBell(double value, int& out);
Refusal decodePattern(const PatternMessage& message, std::string_view where, Pattern& out, Dropped& dropped);
// The events come out sorted by beat, simultaneous ones in their order.
Refusal decodeTake(const TakeMessage& message, std::string_view where, Take& out, Dropped& dropped);
// A field or entry that may not enter is left out of the update.
ConfigUpdate decodeConfig(const ConfigMessage& message, std::string_view where, Dropped& dropped);

}  // namespace velarin
