// C ABI of the mixer, called by web/workers/mixer.mjs.
//
// Commands arrive as flat lists of numbers that JavaScript writes into the host's input
// buffer (mixer_input), with sounds staged beforehand (mixer_stage_sound); mixer_command
// reads them into messages, which the mixer's inbox decodes into typed records, and
// returns null or the refusal's text; the entries it left out are then named at
// mixer_log, one line each (mixer_log_size bytes). Reports leave through the import
// env.mixer_report(host), which reads the host's report record (mixer_report_record):
//   [type, transportId, audioTime, fields...]
//   state 0:      patternRevision, beat, tempo, 3 positions, playing, recording, peak,
//                 3 active ids (-1: none), pending groups as bits
//   strike 1:     bell, position
//   randomized 2: patternRevision, group, id, position
//   ended 3
//   recorded 4:   recordId, length, event count, address of the events (RecordedEvent)
// Rendering writes into the host's own channels (mixer_left, mixer_right), sized before
// audio starts, so mixer_render allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>

#include "abi.h"
#include "engine/mixer.h"
#include "engine/mixer_inbox.h"

using namespace velarin;

extern "C" __attribute__((import_module("env"), import_name("mixer_report"))) void mixer_report(void* host);

namespace {

enum class Command {
  kSamples,
  kConfig,
  kArrangement,
  kPattern,
  kRandom,
  kRandomNow,
  kStart,
  kSeek,
  kPause,
  kStop,
  kHit,
  kRecord,
  kFinishRecord,
  kClick,
  kCountIn,
};

constexpr int kRecordSize = 16;
constexpr double kNoPattern = -1;

static_assert(offsetof(RecordedEvent, beat) == 0 && offsetof(RecordedEvent, bell) == 8 &&
              offsetof(RecordedEvent, velocity) == 16 && sizeof(RecordedEvent) == 24);

// Reads the numbers of one command in order; past the end every value is NaN, which the
// mixer's checks refuse, so a short list can never be read beyond its end.
class Reader {
 public:
  explicit Reader(std::span<const double> values) : values_(values) {}

  double next() { return at_ < values_.size() ? values_[at_++] : std::numeric_limits<double>::quiet_NaN(); }
  bool flag() { return next() == 1; }
  // A count of records of `size` numbers that the rest of the list can hold, else nullopt.
  std::optional<std::size_t> count(std::size_t size) {
    const double n = next();
    const double room = static_cast<double>((values_.size() - std::min(at_, values_.size())) / size);
    if (!(n >= 0 && n <= room && n == std::floor(n))) return std::nullopt;
    return static_cast<std::size_t>(n);
  }
  template <std::size_t N>
  std::array<double, N> numbers() {
    std::array<double, N> result{};
    for (auto& value : result) value = next();
    return result;
  }

 private:
  std::span<const double> values_;
  std::size_t at_ = 0;
};

constexpr Refusal kMalformed = "the command's list of numbers is malformed";

ConfigMessage readConfig(Reader& in) {
  ConfigMessage config;
  if (in.flag())
    config.tempo = in.next();
  else
    in.next();
  if (in.flag())
    config.master = in.next();
  else
    in.next();
  const bool hasVolumes = in.flag();
  const auto volumes = in.numbers<bells::kGroupCount>();
  if (hasVolumes) config.volumes = volumes;
  const bool hasEnabled = in.flag();
  const auto enabled = in.numbers<bells::kGroupCount>();
  if (hasEnabled) config.enabled = enabled;
  const bool hasAssign = in.flag();
  const auto assign = in.numbers<bells::kBellCount>();
  if (hasAssign) config.assign = assign;
  const bool hasStereo = in.flag();
  const double stereo = in.next();
  if (hasStereo) config.stereo = stereo != 0;
  const bool hasOrder = in.flag();
  const auto order = in.numbers<bells::kBellCount>();
  if (hasOrder) config.order = order;
  return config;
}

std::optional<PatternMessage> readPattern(Reader& in) {
  PatternMessage pattern;
  pattern.id = in.next();
  pattern.group = in.next();
  pattern.count = in.next();
  pattern.length = in.next();
  const auto events = in.count(3);
  if (!events) return std::nullopt;
  pattern.events.resize(*events);
  for (auto& e : pattern.events) e = {in.next(), in.next(), in.next()};
  return pattern;
}

std::optional<TakeMessage> readTake(Reader& in) {
  TakeMessage take;
  take.length = in.next();
  const auto events = in.count(3);
  if (!events) return std::nullopt;
  take.events.resize(*events);
  for (auto& e : take.events) e = {in.next(), in.next(), in.next()};
  return take;
}

class MixerHost final : public ReportSink {
 public:
  explicit MixerHost(double rate) : mixer(rate, this), inbox(mixer, this) {}

  // The report's type is its place in Report::body: state 0 ... recorded 4.
  void emit(const Report& report) override {
    record.fill(0);
    record[0] = static_cast<double>(report.body.index());
    record[1] = static_cast<double>(report.transportId);
    record[2] = report.audioTime;
    std::visit([this](const auto& body) { encode(body); }, report.body);
    mixer_report(this);
  }

  void log(std::string_view line) override {
    if (!logged.empty()) logged += '\n';
    logged += line;
  }

  Refusal command(Command kind, std::span<const double> values) {
    Reader in(values);
    switch (kind) {
      case Command::kSamples:
        mixer.setSamples(takeStaged());
        return nullptr;
      case Command::kConfig:
        return inbox.config(readConfig(in));
      case Command::kArrangement:
        return arrange(in);
      case Command::kPattern: {
        const double group = in.next();
        if (!in.flag()) return inbox.pattern(group, std::nullopt);
        const auto pattern = readPattern(in);
        return pattern ? inbox.pattern(group, pattern) : kMalformed;
      }
      case Command::kRandom: {
        const bool enabled = in.flag();
        if (!in.flag()) return inbox.random(enabled, std::nullopt);
        const auto count = in.count(5);
        if (!count) return kMalformed;
        std::vector<PatternMessage> pool;
        for (std::size_t i = 0; i < *count; ++i) {
          auto pattern = readPattern(in);
          if (!pattern) return kMalformed;
          pool.push_back(std::move(*pattern));
        }
        return inbox.random(enabled, pool);
      }
      case Command::kRandomNow: {
        const bool hasGroup = in.flag();
        const double group = in.next();
        return inbox.randomNow(hasGroup ? std::optional(group) : std::nullopt);
      }
      case Command::kStart: {
        std::optional<TakeMessage> take;
        if (in.flag() && !(take = readTake(in))) return kMalformed;
        return inbox.start(take, in.next());
      }
      case Command::kSeek:
        mixer.seek(in.next());
        return nullptr;
      case Command::kPause:
        mixer.pause();
        return nullptr;
      case Command::kStop:
        mixer.stop();
        return nullptr;
      case Command::kHit: {
        const double bell = in.next();
        return inbox.hit(bell, in.next());
      }
      case Command::kRecord:
        return inbox.record(in.next());
      case Command::kFinishRecord:
        mixer.finishRecord();
        return nullptr;
      case Command::kClick:
        mixer.setClick(in.flag());
        return nullptr;
      case Command::kCountIn:
        return inbox.countIn(in.next());
    }
    return "unknown command";
  }

  Mixer mixer;
  MixerInbox inbox;
  std::vector<double> input;
  SoundSet staged;
  std::vector<float> left;
  std::vector<float> right;
  std::array<double, kRecordSize> record{};
  std::string logged;  // by the last command

 private:
  SoundSet takeStaged() {
    SoundSet sounds = std::move(staged);
    staged = {};
    return sounds;
  }

  Refusal arrange(Reader& in) {
    ArrangementMessage arrangement;
    if (in.flag()) arrangement.samples = takeStaged();
    arrangement.config = readConfig(in);
    if (in.flag() && !(arrangement.take = readTake(in))) return kMalformed;
    for (auto& pattern : arrangement.patterns) {
      if (in.flag() && !(pattern = readPattern(in))) return kMalformed;
    }
    arrangement.randomEnabled = in.flag();
    return inbox.arrangement(std::move(arrangement));
  }

  void encode(const StateReport& s) {
    record[3] = static_cast<double>(s.patternRevision);
    record[4] = s.beat;
    record[5] = s.tempo;
    int pending = 0;
    for (int g = 0; g < bells::kGroupCount; ++g) {
      record[6 + g] = s.positions[g];
      record[12 + g] = s.active[g].value_or(kNoPattern);
      pending |= s.pending[g] ? 1 << g : 0;
    }
    record[9] = s.playing;
    record[10] = s.recording;
    record[11] = s.peak;
    record[15] = pending;
  }
  void encode(const StrikeReport& s) { fields({static_cast<double>(s.bell), s.position}); }
  void encode(const RandomizedReport& r) {
    fields({static_cast<double>(r.patternRevision), static_cast<double>(r.group), r.id, r.position});
  }
  void encode(const EndedReport&) {}
  void encode(const RecordedReport& r) {
    const auto address = static_cast<double>(reinterpret_cast<uintptr_t>(r.events.data()));
    fields({r.recordId, r.length, static_cast<double>(r.events.size()), address});
  }
  // The fields after type, transportId and audioTime.
  void fields(std::initializer_list<double> values) { std::copy(values.begin(), values.end(), record.begin() + 3); }
};

std::optional<int64_t> frameOf(double value) {
  if (!(std::fabs(value) < 9e15)) return std::nullopt;
  return static_cast<int64_t>(std::llround(value));
}

}  // namespace

// Zero when the memory is exhausted.
ENGINE_EXPORT("mixer_create") MixerHost* mixer_create(double rate) { return new (std::nothrow) MixerHost(rate); }

ENGINE_EXPORT("mixer_destroy") void mixer_destroy(MixerHost* host) { delete host; }

ENGINE_EXPORT("mixer_report_record") double* mixer_report_record(MixerHost* host) { return host->record.data(); }

// Room for `count` numbers of the next command.
ENGINE_EXPORT("mixer_input") double* mixer_input(MixerHost* host, uint32_t count) {
  host->input.resize(count);
  return host->input.data();
}

// Room for the sound of one bell in the next samples or arrangement command; null for an
// empty sound or a bell outside 0..14.
ENGINE_EXPORT("mixer_stage_sound") float* mixer_stage_sound(MixerHost* host, uint32_t bell, uint32_t length) {
  if (bell >= static_cast<uint32_t>(bells::kBellCount)) return nullptr;
  host->staged[bell].resize(length);
  return length ? host->staged[bell].data() : nullptr;
}

// Null when applied, else the refusal's text (UTF-8, NUL-terminated).
ENGINE_EXPORT("mixer_command") const char* mixer_command(MixerHost* host, uint32_t kind, double transportId) {
  host->logged.clear();
  host->mixer.adoptTransportId(transportId);
  if (kind > static_cast<uint32_t>(Command::kCountIn)) return "unknown command";
  return host->command(static_cast<Command>(kind), host->input);
}

// The entries the last command left out: UTF-8 lines joined by '\n', mixer_log_size bytes.
ENGINE_EXPORT("mixer_log") const char* mixer_log(MixerHost* host) { return host->logged.c_str(); }
ENGINE_EXPORT("mixer_log_size") uint32_t mixer_log_size(MixerHost* host) {
  return static_cast<uint32_t>(host->logged.size());
}

ENGINE_EXPORT("mixer_set_audio_frame") void mixer_set_audio_frame(MixerHost* host, double frame) {
  if (const auto f = frameOf(frame)) host->mixer.setAudioFrame(*f);
}

// Channels for blocks of up to `frames`; call before audio starts, never while rendering.
ENGINE_EXPORT("mixer_reserve") void mixer_reserve(MixerHost* host, uint32_t frames) {
  if (frames <= host->left.size()) return;
  host->left.resize(frames);
  host->right.resize(frames);
}

ENGINE_EXPORT("mixer_left") float* mixer_left(MixerHost* host) { return host->left.data(); }
ENGINE_EXPORT("mixer_right") float* mixer_right(MixerHost* host) { return host->right.data(); }

// Renders `frames` (at most the size reserved) into the host's channels. A
// contextFrame that is not a number stands for none.
ENGINE_EXPORT("mixer_render") void mixer_render(MixerHost* host, uint32_t frames, double contextFrame) {
  const std::size_t n = std::min<std::size_t>(frames, host->left.size());
  host->mixer.render(std::span(host->left).first(n), std::span(host->right).first(n), frameOf(contextFrame));
}

ENGINE_EXPORT("mixer_halt") void mixer_halt(MixerHost* host) { host->mixer.halt(); }

ENGINE_EXPORT("mixer_state") void mixer_state(MixerHost* host) { host->mixer.report(); }

ENGINE_EXPORT("mixer_pattern_position") double mixer_pattern_position(MixerHost* host, double group, double beat) {
  int g = bells::kNotInUse;  // stays when the group is refused: positions modulo 32
  decodeGroup(group, g);
  return std::isnan(beat) ? host->mixer.patternPosition(g) : host->mixer.patternPosition(g, beat);
}
