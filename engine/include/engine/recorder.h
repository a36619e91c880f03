#pragma once
// The mixer's recording: the strikes since the recording began, on the mixer's clock, and
// its limits. The buffer is reserved once, so adding a strike never allocates.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/mixer_records.h"
#include "engine/voice_bank.h"

namespace velarin {

class Recorder {
 public:
  static constexpr int kMaxRecordedEvents = 12000;
  static constexpr double kMaxRecordingSeconds = 300;
  static constexpr double kMinRecordingLength = 4;  // beats

  Recorder();

  bool recording() const { return recording_; }
  // Starts an empty recording at the clock's beat and frame; one still running must be
  // finished first.
  void begin(double recordId, double beat, int64_t frame);
  // A strike that sounded, while recording.
  void add(double beat, int bell, double velocity);
  // The event cap or the time limit is reached at this frame.
  bool limitReached(int64_t frame, double rate) const;
  // Ends the recording, if one runs, with the report to deliver; its events stay valid
  // until the next begin.
  std::optional<RecordedReport> finish(double beat);

 private:
  bool recording_ = false;
  double recordId_ = 0;
  double start_ = 0;        // beat at which it began
  int64_t startFrame_ = 0;  // frame at which it began
  std::vector<RecordedEvent> events_;
};

}  // namespace velarin
