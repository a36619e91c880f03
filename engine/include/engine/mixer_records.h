#pragma once
// The mixer's own records: what it plays (patterns, takes), its configuration and sounds,
// and what it reports. They hold usable values only: whole numbers are integers, and
// every record that arrives from the page passes the decoding of mixer_messages.h first.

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
  int local = 1;  // voice number inside the group, from 1
  double velocity = 1;
};

// A training pattern for one group. `id` is a number standing for the page's pattern id.
struct Pattern {
  double id = 0;
  int group = 0;
  int count = 0;  // voices the pattern needs
  double length = kBlockBeats;
  std::vector<PatternEvent> events;
};

struct TakeEvent {
  double beat = 0;
  int bell = 0;
  double velocity = 1;
};

struct Take {
  double length = 0;
  std::vector<TakeEvent> events;  // sorted by beat
};

// Each field or entry that is present replaces the mixer's.
struct ConfigUpdate {
  std::optional<double> tempo{};
  std::optional<double> master{};
  std::array<std::optional<double>, bells::kGroupCount> volumes{};
  std::array<std::optional<bool>, bells::kGroupCount> enabled{};
  std::array<std::optional<int>, bells::kBellCount> assign{};
  std::optional<bool> stereo{};
  std::optional<bells::Order> order{};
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

// Null when a message or entry may enter the mixer, else why not. Messages are for
// developers.
using Refusal = const char*;

// One line for each entry a command left out while it applied the rest, naming the entry
// by its place in the command: "pool[2].events[0] dropped: beat must be a number".
using Dropped = std::vector<std::string>;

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
  // The entries a command left out, one line each; called by the inbox only.
  virtual void log(std::string_view) {}

 protected:
  ~ReportSink() = default;
};

}  // namespace velarin
