#pragma once
// What the mixer is given (patterns, takes, configuration, sounds) and what it reports.
// Numbers arrive as JavaScript numbers. The check functions decide what may enter the
// mixer: a record as a whole (checkPattern, checkTake) and each entry of its lists.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/beat_grid.h"
#include "engine/bell_model.h"

namespace velarin {

struct PatternEvent {
  double beat = 0;
  double local = 1;  // voice number inside the group, from 1
  double velocity = 1;
};

// A training pattern for one group. `id` is a number standing for the page's pattern id.
struct Pattern {
  double id = 0;
  double group = 0;
  double count = 0;  // voices the pattern needs
  double length = kBlockBeats;
  std::vector<PatternEvent> events;
};

struct TakeEvent {
  double beat = 0;
  double bell = 0;
  double velocity = 1;
};

struct Take {
  double length = 0;
  std::vector<TakeEvent> events;  // sorted by beat once accepted
};

// Each field that is present replaces the mixer's.
struct ConfigUpdate {
  std::optional<double> tempo{};
  std::optional<double> master{};
  std::optional<std::array<double, bells::kGroupCount>> volumes{};
  std::optional<std::array<double, bells::kGroupCount>> enabled{};  // 0 or 1 each
  std::optional<std::array<double, bells::kBellCount>> assign{};
  std::optional<bool> stereo{};
  std::optional<std::array<double, bells::kBellCount>> order{};  // passes through checkedOrder
};

// Mono buffers by bell index; an empty buffer leaves that bell silent.
using SoundSet = std::array<std::vector<float>, bells::kBellCount>;

struct Arrangement {
  std::optional<SoundSet> samples;
  ConfigUpdate config;
  std::optional<Take> take;
  std::array<std::optional<Pattern>, bells::kGroupCount> patterns;
  bool randomEnabled = false;
};

// Null when the record or entry may enter the mixer, else why not. Messages are for
// developers.
using Refusal = const char*;

// One line for each entry a command left out while it applied the rest, naming the entry
// by its place in the command: "pool[2].events[0] dropped: beat must be a number".
using Dropped = std::vector<std::string>;

// Bounds that keep the clock's beat far inside what whole sixteenths can count.
inline constexpr double kMaxTempo = 1000;
inline constexpr double kMaxTakeLength = 10'000'000;

// The record's own fields; its events are judged one by one.
Refusal checkPattern(const Pattern& pattern);
Refusal checkTake(const Take& take);
Refusal checkEvent(const PatternEvent& event);
Refusal checkEvent(const TakeEvent& event);
// Configuration values, each on its own.
Refusal checkTempo(double tempo);
Refusal checkLevel(double level);  // master and group volumes
Refusal checkSwitch(double on);
Refusal checkGroup(double group);  // an entry of assign

// Removes the events that may not enter, keeping the order of the rest, and adds a line
// for each to `dropped`. `where` names the record's place, e.g. "pool[2]." or "".
void dropBadEvents(std::vector<PatternEvent>& events, std::string_view where, Dropped& dropped);
void dropBadEvents(std::vector<TakeEvent>& events, std::string_view where, Dropped& dropped);
// Sorts the events by beat, keeping the order of simultaneous ones.
void sortEvents(Take& take);

struct RecordedEvent {
  double beat;
  int bell;
  double velocity;
};

struct StateReport {
  int64_t patternRevision;
  double beat;
  double tempo;
  std::array<double, bells::kGroupCount> positions;
  bool playing;
  bool recording;
  double peak;
  std::array<std::optional<double>, bells::kGroupCount> active;  // pattern ids
  std::array<bool, bells::kGroupCount> pending;
};

struct StrikeReport {
  int bell;
  double position;
};

struct RandomizedReport {
  int64_t patternRevision;
  int group;
  double id;
  double position;
};

struct EndedReport {};

struct RecordedReport {
  double recordId;
  std::span<const RecordedEvent> events;  // valid while the report is handled
  double length;
};

struct Report {
  int64_t transportId;
  double audioTime;
  std::variant<StateReport, StrikeReport, RandomizedReport, EndedReport, RecordedReport> body;
};

// Receives every report. Called from render, so it must not block.
class ReportSink {
 public:
  virtual void emit(const Report& report) = 0;
  // The entries a command left out, one line each; called by commands only.
  virtual void log(std::string_view) {}

 protected:
  ~ReportSink() = default;
};

}  // namespace velarin
