#pragma once
// Where the page's commands enter the mixer. Each message is decoded into typed records
// once, here: a command whose own fields are unusable is refused whole (a Refusal, and
// nothing changes); an entry of its lists or configuration that may not enter is left
// out, with a line to the sink's log, and the rest is applied. Commands that carry nothing
// to decode (samples, seek, pause, stop, finishRecord, click) go to the mixer directly.

#include <optional>
#include <vector>

#include "engine/mixer.h"
#include "engine/mixer_messages.h"

namespace velarin {

class MixerInbox {
 public:
  // `log` receives the lines of the entries left out; it may be null.
  MixerInbox(Mixer& mixer, ReportSink* log) : mixer_(mixer), log_(log) {}

  Refusal config(const ConfigMessage& message);
  Refusal arrangement(ArrangementMessage&& message);
  Refusal pattern(double group, const std::optional<PatternMessage>& message);
  Refusal random(bool enabled, const std::optional<std::vector<PatternMessage>>& pool);
  Refusal randomNow(std::optional<double> group);
  Refusal start(const std::optional<TakeMessage>& take, double beat);
  Refusal hit(double bell, double velocity);
  Refusal record(double recordId);
  Refusal countIn(double beats);

 private:
  void log(const Dropped& dropped);

  Mixer& mixer_;
  ReportSink* log_;
};

}  // namespace velarin
