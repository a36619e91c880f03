#pragma once
// The Mixer turns bell sounds and musical material into audio. One musical clock in beats,
// advanced frame by frame at the current tempo, plays three training patterns (one per
// group, looping on the common clock) or one take; strikes become voices that are mixed to
// stereo with group volumes, master volume, optional placement and a soft limiter.
//
// The Mixer coordinates parts that each keep their own state: the transport (clock and
// material), the pattern slots, the randomizer, the recorder, the voices and the output
// stage. It owns the sounds, the group setup and the reports.
//
// Commands run between render calls, never during one. Commands allocate (they store what
// they are given); render never does. The commands take typed records that hold usable
// values only; the page's messages reach them through MixerInbox (mixer_inbox.h), which
// decodes and checks them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/bell_model.h"
#include "engine/metronome.h"
#include "engine/mixer_defaults.h"
#include "engine/mixer_records.h"
#include "engine/mixer_transport.h"
#include "engine/output_stage.h"
#include "engine/pattern_slots.h"
#include "engine/randomizer.h"
#include "engine/recorder.h"
#include "engine/voice_bank.h"

namespace velarin {

class Mixer {
 public:
  explicit Mixer(double rate = 44100, ReportSink* sink = nullptr);

  // Taken when the value is an integer.
  void adoptTransportId(double transportId);
  // The audio clock's frame at which the next command is applied.
  void setAudioFrame(int64_t frame) { audioFrame_ = frame; }

  void setSamples(SoundSet sounds);
  void configure(const ConfigUpdate& config);
  void arrange(Arrangement arrangement);
  // Group 0..2; none: the group falls silent.
  void setPattern(int group, std::optional<Pattern> pattern);
  // Without a pool the last one stays.
  void setRandom(bool enabled, std::optional<std::vector<Pattern>> pool);
  // Every group, or only the one given.
  void randomNow(std::optional<int> group);
  // A beat that is not a number means 0.
  void start(std::optional<Take> take, double beat);
  void seek(double beat);
  void pause();
  void stop();
  // Bell 0..14, any finite velocity.
  void hit(int bell, double velocity);
  void record(double recordId);
  void finishRecord();
  // A quiet click on every whole beat while the clock runs.
  void setClick(bool on) { metronome_.setClicking(on); }
  // The next start, or a recording begun without playback, waits this many beats
  // (0..Metronome::kMaxCountInBeats), clicking each.
  void countIn(int beats) { metronome_.armCountIn(beats); }
  // Stops the clock and the scheduling without releasing the sounding voices: an export's
  // ring-out.
  void halt() { transport_.setPlaying(false); }

  // Fills left and, when it has the same length, right. contextFrame is the audio clock's
  // frame of the first output frame; without one the mixer's own frame count stands in.
  void render(std::span<float> left, std::span<float> right, std::optional<int64_t> contextFrame = std::nullopt);
  void report();
  // Beat modulo the group's pattern length (32 without a pattern), in [0, length).
  double patternPosition(int group, double beat) const { return slots_.position(group, beat); }
  double patternPosition(int group) const { return patternPosition(group, transport_.beat()); }

  double beat() const { return transport_.beat(); }
  bool playing() const { return transport_.playing(); }
  bool countingIn() const { return metronome_.countingIn(); }
  bool recording() const { return recorder_.recording(); }
  int64_t patternRevision() const { return slots_.revision(); }
  const VoiceBank& voices() const { return voices_; }
  const Pattern* pattern(int group) const { return slots_.sounding(group); }

 private:
  // Commands (mixer.cpp)
  void moveTo(double beat);
  void applyConfig(const ConfigUpdate& config);
  void takeSounds(SoundSet&& sounds);
  void forgetUnused();
  void finishRecording();
  // False when no group had an alternative.
  bool replacePatterns(int64_t block, bool immediate, std::optional<int> onlyGroup);
  void emit(decltype(Report::body) body);
  void emitState();

  // Render path (mixer_render.cpp)
  void renderChunk(std::span<float> left, std::span<float> right, int64_t firstFrame);
  void schedule();
  void scheduleTake();
  void schedulePatterns(std::optional<int64_t> sixteenth);
  void strike(int bell, double velocity, bool manual);

  double rate_;
  ReportSink* sink_;
  int64_t transportId_ = 0;
  int64_t audioFrame_ = 0;
  int64_t lastReport_ = 0;  // frame of the last periodic report

  std::vector<std::unique_ptr<Sound>> soundStore_;
  std::array<const Sound*, bells::kBellCount> samples_{};
  bells::Order order_ = bells::naturalOrder();
  bells::Assign assign_ = bells::kDefaultAssign;
  std::array<bool, bells::kGroupCount> enabled_ = kMixerDefaults.enabled;

  MixerTransport transport_;
  PatternSlots slots_;
  Randomizer randomizer_;
  Recorder recorder_;
  VoiceBank voices_;
  OutputStage output_;
  Metronome metronome_;

  bool rendering_ = false;
  int chunkFrame_ = 0;  // frame of the chunk being scheduled
};

}  // namespace velarin
