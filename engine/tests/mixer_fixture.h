#pragma once
// A mixer with captured reports and constant test sounds, for the mixer tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mixer.h"

namespace velarin::testing {

struct Captured {
  Report report;
  std::vector<RecordedEvent> recorded;  // a copy: the report's own span lives only during emit

  template <class T>
  const T* as() const {
    return std::get_if<T>(&report.body);
  }
};

class Capture : public ReportSink {
 public:
  void emit(const Report& report) override {
    Captured c{report, {}};
    if (const auto* r = std::get_if<RecordedReport>(&report.body))
      c.recorded.assign(r->events.begin(), r->events.end());
    all.push_back(std::move(c));
  }
  void log(std::string_view line) override { logged.emplace_back(line); }

  template <class T>
  std::vector<const Captured*> of() const {
    std::vector<const Captured*> found;
    for (const auto& c : all) {
      if (c.as<T>()) found.push_back(&c);
    }
    return found;
  }

  std::vector<Captured> all;
  std::vector<std::string> logged;
};

// Every bell sounds `seconds` of a constant value.
inline SoundSet constantSounds(double rate, double seconds, float value) {
  SoundSet sounds;
  for (auto& sound : sounds) sound.assign(static_cast<std::size_t>(rate * seconds), value);
  return sounds;
}

// Every bell's group, as a configuration update carries it.
inline std::array<std::optional<int>, bells::kBellCount> assignOf(const bells::Assign& assign) {
  std::array<std::optional<int>, bells::kBellCount> entries;
  std::copy(assign.begin(), assign.end(), entries.begin());
  return entries;
}

inline Pattern patternOf(double id, int group, std::vector<PatternEvent> events, int count = 1, double length = 32) {
  return Pattern{id, group, count, length, std::move(events)};
}

// A pattern that strikes `local` on every sixteenth.
inline Pattern everySixteenth(double id, int group, int local = 1) {
  std::vector<PatternEvent> events;
  for (int s = 0; s < 128; ++s) events.push_back({s / 4.0, local, 1});
  return patternOf(id, group, std::move(events), local);
}

class MixerTest : public ::testing::Test {
 protected:
  explicit MixerTest(double rate = 8000) : rate(rate), mixer(rate, &sink) {}

  // Renders exactly `frames`, in blocks of at most `block`.
  void render(int frames, int block = 128) {
    for (int done = 0; done < frames; done += block) {
      const int n = std::min(block, frames - done);
      left.assign(n, 0);
      right.assign(n, 0);
      mixer.render(left, right);
    }
  }

  // Renders block by block until the clock reaches the beat.
  void renderToBeat(double beat) {
    while (mixer.beat() < beat) render(1, 1);
  }

  std::vector<const StrikeReport*> strikes() const {
    std::vector<const StrikeReport*> found;
    for (const auto* c : sink.of<StrikeReport>()) found.push_back(c->as<StrikeReport>());
    return found;
  }

  double rate;
  Capture sink;
  Mixer mixer;
  std::vector<float> left;
  std::vector<float> right;
};

}  // namespace velarin::testing
