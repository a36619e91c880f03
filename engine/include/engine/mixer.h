#pragma once
// The Mixer turns bell sounds and musical material into audio. One musical clock in beats,
// advanced frame by frame at the current tempo, plays three training patterns (one per
// group, looping on the common clock) or one take; strikes become voices that are mixed to
// stereo with group volumes, master volume, optional placement and a soft limiter.
//
// Commands run between render calls, never during one. Commands allocate (they store what
// they are given); render never does. A command whose own fields are unusable is refused
// whole: it returns a Refusal and changes nothing. An entry of a command's lists or
// configuration that may not enter is left out, with a line to the sink's log, and the
// rest is applied.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/bell_model.h"
#include "engine/mixer_records.h"
#include "engine/random_generator.h"
#include "engine/voice_bank.h"

namespace velarin {

class Mixer {
 public:
  static constexpr int kMaxRecordedEvents = 12000;
  static constexpr double kMaxRecordingSeconds = 300;

  explicit Mixer(double rate = 44100, ReportSink* sink = nullptr);

  // Taken when the value is an integer.
  void adoptTransportId(double transportId);
  // The audio clock's frame at which the next command is applied.
  void setAudioFrame(int64_t frame) { audioFrame_ = frame; }

  void setSamples(SoundSet sounds);
  void configure(const ConfigUpdate& config);
  Refusal arrange(Arrangement arrangement);
  Refusal setPattern(double group, std::optional<Pattern> pattern);
  void setRandom(bool enabled, std::optional<std::vector<Pattern>> pool);
  Refusal randomNow(std::optional<double> group);
  Refusal start(std::optional<Take> take, double beat);
  void seek(double beat);
  void pause();
  void stop();
  Refusal hit(double bell, double velocity);
  Refusal record(double recordId);
  void finishRecord();

  // Fills left and, when it has the same length, right. contextFrame is the audio clock's
  // frame of the first output frame; without one the mixer's own frame count stands in.
  void render(std::span<float> left, std::span<float> right, std::optional<int64_t> contextFrame = std::nullopt);
  void report();
  // Beat modulo the group's pattern length (32 without a pattern), in [0, length).
  double patternPosition(int group, double beat) const;
  double patternPosition(int group) const { return patternPosition(group, beat_); }

  double beat() const { return beat_; }
  bool playing() const { return playing_; }
  bool recording() const { return recording_; }
  int64_t patternRevision() const { return patternRevision_; }
  const VoiceBank& voices() const { return voices_; }
  const Pattern* pattern(int group) const { return patterns_[group]; }

 private:
  enum class Mode { kPatterns, kTake };

  // Transport (mixer.cpp)
  void moveTo(double beat);
  // The clock runs on from the current beat: after a jump and before a change of tempo.
  void anchorClock();
  void applyConfig(const ConfigUpdate& config, std::string_view where, Dropped& dropped);
  void takeSounds(SoundSet&& sounds);
  const Pattern* store(Pattern&& pattern);
  void forgetUnused();
  void finishRecording();
  void log(const Dropped& dropped);
  void emit(decltype(Report::body) body);
  void emitState();

  // Scheduling and voices (mixer_render.cpp)
  void schedule();
  void scheduleTake();
  void schedulePatterns();
  void enterPending();
  void strike(int bell, double velocity, bool manual);
  void renderChunk(std::span<float> left, std::span<float> right, int64_t firstFrame);
  void mixUpTo(int chunkFrame);
  void advanceClock();

  // Randomizer (mixer_randomizer.cpp)
  void checkRandomBlock(int64_t sixteenth);
  // False when no group had an alternative.
  bool replacePatterns(int64_t block, bool immediate, std::optional<int> onlyGroup);
  bool fits(const Pattern& pattern, int group, int bells) const;
  int fittingCount(int group, int bells) const;
  const Pattern* fitting(int group, int bells, int index) const;

  double rate_;
  ReportSink* sink_;
  int64_t transportId_ = 0;

  std::vector<std::unique_ptr<Sound>> soundStore_;
  std::array<const Sound*, bells::kBellCount> samples_{};
  VoiceBank voices_;

  double beat_ = 0;
  double anchorBeat_ = 0;
  int64_t anchorFrames_ = 0;  // frames the clock has run since the anchor
  int64_t tick_ = -1;
  int64_t frame_ = 0;
  int64_t audioFrame_ = 0;
  bells::Order order_ = bells::naturalOrder();
  bells::Assign assign_ = bells::kDefaultAssign;
  bool playing_ = false;
  double tempo_ = 72;
  double master_ = 0.78;
  double masterNow_ = 0.78;
  std::array<double, bells::kGroupCount> volumes_{0.8, 0.72, 0.8};
  std::array<double, bells::kGroupCount> gains_{0.8, 0.72, 0.8};
  std::array<bool, bells::kGroupCount> enabled_{true, true, true};
  bool stereo_ = false;

  std::vector<std::unique_ptr<const Pattern>> patternStore_;
  std::array<const Pattern*, bells::kGroupCount> patterns_{};
  std::array<bool, bells::kGroupCount> hasPending_{};
  std::array<const Pattern*, bells::kGroupCount> pending_{};  // null: the group falls silent
  Mode mode_ = Mode::kPatterns;
  std::optional<Take> take_;
  std::size_t cursor_ = 0;

  bool recording_ = false;
  double recordId_ = 0;
  double recordStart_ = 0;
  int64_t recordFrame_ = 0;
  std::vector<RecordedEvent> recorded_;

  double peak_ = 0;
  int64_t lastReport_ = 0;
  int64_t patternRevision_ = 0;

  bool randomEnabled_ = false;
  std::vector<const Pattern*> randomPool_;
  int64_t randomBlock_ = 0;
  RandomGenerator random_;

  // Render scratch, sized once: one chunk of frames at a time.
  static constexpr int kChunkFrames = 128;
  std::array<double, kChunkFrames> mixLeft_{};
  std::array<double, kChunkFrames> mixRight_{};
  std::array<double, kChunkFrames> masterCurve_{};
  std::array<std::array<double, kChunkFrames>, bells::kGroupCount> gainCurves_{};
  bool rendering_ = false;
  int chunkFrame_ = 0;  // frame of the chunk being scheduled
  int mixedUpTo_ = 0;   // frames of the chunk already mixed
};

}  // namespace velarin
