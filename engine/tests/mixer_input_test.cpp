// Input the mixer cannot use. A command that is malformed as a whole is refused and
// changes nothing; a bad entry of a list or of the configuration is left out with one log
// line naming it, and the rest of the command applies.
#include <cmath>
#include <functional>
#include <ostream>
#include <tuple>

#include "engine/mixer_inbox.h"
#include "mixer_fixture.h"

namespace velarin::testing {
namespace {

constexpr double kNan = NAN;
constexpr double kRate = 8000;
constexpr int kPlayedFrames = 4 * 8000;  // almost 5 beats at the default tempo

// The inbox reports and logs into the fixture's own sink, so its log lines show up in sink.logged.
class Input : public MixerTest {
 protected:
  MixerInbox inbox{mixer, &sink};
};

// Fields are doubles so tests can send NaN, fractional or out-of-range values that the inbox must
// check.
PatternMessage messageOf(double id, double group, std::vector<PatternEventMessage> events, double count = 1,
                         double length = 32) {
  return PatternMessage{id, group, count, length, std::move(events)};
}

// --- A bad entry is left out, the rest applies -------------------------------------------

// What a mixer plays after some commands: strikes, randomizer choices, both channels, and
// the lines it logged.
struct Played {
  std::vector<std::tuple<int, double, double>> strikes;  // bell, position, audio time
  std::vector<std::pair<int, double>> randomized;        // group, pattern id
  std::vector<float> left;
  std::vector<float> right;
  std::vector<std::string> logged;
};

// Busy patterns on every sixteenth, walking through `voices` voices with falling velocity.
PatternMessage busy(double id, int group, int voices) {
  std::vector<PatternEventMessage> events;
  // Sixteen events on beats 0 to 3.75, cycling voices 1..voices, with velocity falling from 1 to
  // 0.25.
  for (int s = 0; s < 16; ++s) events.push_back({s / 4.0, static_cast<double>(s % voices + 1), 1 - 0.05 * s});
  return messageOf(id, group, std::move(events), voices);
}

// Every bell has a sound of its own and every group plays, placed apart in stereo, so a
// tempo, level, switch, assignment or event that changed shows in what is played.
Played play(const std::function<void(MixerInbox&)>& commands) {
  Capture sink;
  Mixer mixer(kRate, &sink);
  SoundSet sounds;
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    // 2000 frames per bell, each a sine of its own frequency.
    sounds[bell].resize(static_cast<std::size_t>(kRate / 4));
    for (std::size_t i = 0; i < sounds[bell].size(); ++i)
      sounds[bell][i] = static_cast<float>(std::sin(0.02 * (bell + 1) * static_cast<double>(i)));
  }
  mixer.setSamples(std::move(sounds));
  MixerInbox inbox(mixer, &sink);
  // Stereo and a pattern in every group are set before `commands`, so each case starts from the
  // same busy baseline.
  inbox.config({.stereo = true});
  inbox.pattern(0, busy(100, 0, 3));
  inbox.pattern(1, busy(101, 1, 7));
  inbox.pattern(2, busy(102, 2, 5));
  // The commands run before any frame is rendered, so their effect covers the whole output.
  commands(inbox);

  Played played;
  played.left.resize(kPlayedFrames);
  played.right.resize(kPlayedFrames);
  // 32000 is 250 blocks of 128, so no subspan runs past the end.
  for (int done = 0; done < kPlayedFrames; done += 128) {
    mixer.render(std::span(played.left).subspan(done, 128), std::span(played.right).subspan(done, 128));
  }
  for (const auto& c : sink.all) {
    if (const auto* s = c.as<StrikeReport>()) played.strikes.emplace_back(s->bell, s->position, c.report.audioTime);
    if (const auto* r = c.as<RandomizedReport>()) played.randomized.emplace_back(r->group, r->id);
  }
  played.logged = sink.logged;
  return played;
}

::testing::AssertionResult sameSound(const Played& a, const Played& b) {
  // Checks strikes, then randomizer choices, then every frame with exact equality, and names the
  // first kind of difference it finds. Sizes are taken from `a`; both buffers are kPlayedFrames
  // long.
  if (a.strikes != b.strikes) return ::testing::AssertionFailure() << "the strikes differ";
  if (a.randomized != b.randomized) return ::testing::AssertionFailure() << "the randomizer's choices differ";
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    if (a.left[i] != b.left[i] || a.right[i] != b.right[i])
      return ::testing::AssertionFailure() << "the output differs from frame " << i;
  }
  return ::testing::AssertionSuccess();
}

using Commands = std::function<void(MixerInbox&)>;

struct DroppedEntryCase {
  std::string name;
  Commands withBadEntry;
  Commands withoutIt;  // the same commands, the bad entry left out by hand
  // The single line the bad run must log, word for word.
  std::string line;
};

void PrintTo(const DroppedEntryCase& c, std::ostream* out) { *out << c.name; }

// Adds pattern playback from beat 0 after the given commands, so a changed config or pattern is
// heard.
Commands startPatterns(Commands first) {
  return [first](MixerInbox& m) {
    first(m);
    m.start(std::nullopt, 0);
  };
}

// Each clean message puts the mixer's existing value where the bad entry was, so both runs must
// sound alike.
DroppedEntryCase configCase(std::string name, ConfigMessage bad, ConfigMessage clean, std::string line) {
  return {std::move(name), startPatterns([bad](MixerInbox& m) { m.config(bad); }),
          startPatterns([clean](MixerInbox& m) { m.config(clean); }), std::move(line)};
}

// Replaces group 1's baseline pattern, so a dropped event changes nothing else.
DroppedEntryCase patternCase(std::string name, PatternMessage bad, PatternMessage clean, std::string line) {
  return {std::move(name), startPatterns([bad](MixerInbox& m) { m.pattern(1, bad); }),
          startPatterns([clean](MixerInbox& m) { m.pattern(1, clean); }), std::move(line)};
}

// The pool is taken at once by a "change now" of every group.
DroppedEntryCase poolCase(std::string name, std::vector<PatternMessage> bad, std::vector<PatternMessage> clean,
                          std::string line) {
  // Turns the randomizer on with the pool, then asks every group to change now. The pool is used
  // at once and shows in the randomizer reports.
  const auto use = [](std::vector<PatternMessage> pool) {
    return startPatterns([pool](MixerInbox& m) {
      m.random(true, pool);
      m.randomNow(std::nullopt);
    });
  };
  return {std::move(name), use(std::move(bad)), use(std::move(clean)), std::move(line)};
}

// Starting with a take is itself the playback, so no startPatterns is added.
DroppedEntryCase takeCase(std::string name, TakeMessage bad, TakeMessage clean, std::string line) {
  return {std::move(name), [bad](MixerInbox& m) { m.start(bad, 0); }, [clean](MixerInbox& m) { m.start(clean, 0); },
          std::move(line)};
}

// Sent at the start of playback in patterns mode.
DroppedEntryCase arrangementCase(std::string name, ArrangementMessage bad, ArrangementMessage clean, std::string line) {
  const auto use = [](ArrangementMessage arrangement) {
    return [arrangement](MixerInbox& m) {
      // Playback is started before the arrangement is sent.
      m.start(std::nullopt, 0);
      m.arrangement(ArrangementMessage(arrangement));
    };
  };
  return {std::move(name), use(std::move(bad)), use(std::move(clean)), std::move(line)};
}

using Groups = std::array<double, 3>;
using Bells = std::array<double, 15>;
// Clean assignments: kThreeSmall gives group 0 three bells and kFourSmall gives it four. Each
// matches a bad list with its bad entry replaced by the mixer's current group.
const Bells kThreeSmall{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
const Bells kFourSmall{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
// Arrangement cases expect this text behind a "config." prefix.
constexpr const char* kBadTempo = "tempo ignored: must be above 0 and at most 1000 beats per minute";

// Group 1's pattern with one more event at `at`.
PatternMessage middleWith(std::size_t at, PatternEventMessage extra) {
  // The clean form is busy(7, 1, 4) itself. Inserting at 16 appends after its last event.
  PatternMessage pattern = busy(7, 1, 4);
  pattern.events.insert(pattern.events.begin() + static_cast<std::ptrdiff_t>(at), extra);
  return pattern;
}

// Group 2 appears twice in the pool, so its change picks between two patterns.
std::vector<PatternMessage> pool() { return {busy(10, 0, 2), busy(11, 1, 3), busy(12, 2, 4), busy(13, 2, 2)}; }

// The logged index is the position in the list as sent. For example, poolWith(4, …) appends and is
// reported as pool[4].
std::vector<PatternMessage> poolWith(std::size_t at, PatternMessage extra) {
  auto patterns = pool();
  patterns.insert(patterns.begin() + static_cast<std::ptrdiff_t>(at), std::move(extra));
  return patterns;
}

PatternMessage withEvents(PatternMessage pattern, std::vector<PatternEventMessage> events) {
  pattern.events = std::move(events);
  return pattern;
}

// A 4-beat take whose events are {beat, bell, velocity}.
const TakeMessage kTake{4, {{0, 1, 1}, {0.5, 3, 0.8}, {1.25, 12, 1}, {2, 7, 0.5}}};

TakeMessage takeWith(std::size_t at, TakeEventMessage extra) {
  TakeMessage take = kTake;
  take.events.insert(take.events.begin() + static_cast<std::ptrdiff_t>(at), extra);
  return take;
}

ArrangementMessage arrangementOf(ConfigMessage config, std::optional<TakeMessage> take,
                                 std::array<std::optional<PatternMessage>, 3> patterns) {
  ArrangementMessage arrangement;
  arrangement.config = config;
  arrangement.take = std::move(take);
  arrangement.patterns = std::move(patterns);
  return arrangement;
}

std::vector<DroppedEntryCase> droppedEntryCases() {
  // Two patterns that stay valid in the arrangement cases, for groups 0 and 2.
  const PatternMessage small = busy(20, 0, 2);
  const PatternMessage big = busy(22, 2, 3);
  return {
      // Configuration: a bad field or list entry keeps the mixer's own value.
      configCase("config_tempo_nan", {.tempo = kNan, .master = 0.5}, {.master = 0.5}, kBadTempo),
      configCase("config_tempo_zero", {.tempo = 0, .master = 0.5}, {.master = 0.5}, kBadTempo),
      configCase("config_tempo_negative", {.tempo = -60, .master = 0.5}, {.master = 0.5}, kBadTempo),
      configCase("config_tempo_too_fast", {.tempo = 1e300, .master = 0.5}, {.master = 0.5}, kBadTempo),
      configCase("config_master_infinite", {.tempo = 90, .master = INFINITY}, {.tempo = 90},
                 "master ignored: must be a number"),
      configCase("config_volume_nan", {.volumes = Groups{0.5, kNan, 0.3}}, {.volumes = Groups{0.5, 0.72, 0.3}},
                 "volumes[1] ignored: must be a number"),
      configCase("config_switch_nan", {.enabled = Groups{0, kNan, 1}}, {.enabled = Groups{0, 1, 1}},
                 "enabled[1] ignored: must be 0 or 1"),
      configCase("config_assign_group_3", {.tempo = 90, .assign = Bells{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3}},
                 {.tempo = 90, .assign = kThreeSmall}, "assign[14] ignored: must be a group from -1 to 2"),
      configCase("config_assign_half_group", {.assign = Bells{0, 0, 0.5, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
                 {.assign = kFourSmall}, "assign[2] ignored: must be a group from -1 to 2"),
      // A pattern's events, one by one.
      patternCase("pattern_event_voice_0", middleWith(2, {0.5, 0, 1}), busy(7, 1, 4),
                  "pattern.events[2] dropped: local must be a voice number from 1"),
      patternCase("pattern_event_half_voice", middleWith(0, {0.5, 1.5, 1}), busy(7, 1, 4),
                  "pattern.events[0] dropped: local must be a voice number from 1"),
      patternCase("pattern_event_beat_nan", middleWith(16, {kNan, 1, 1}), busy(7, 1, 4),
                  "pattern.events[16] dropped: beat must be a number"),
      patternCase("pattern_event_velocity_nan", middleWith(5, {0.5, 1, kNan}), busy(7, 1, 4),
                  "pattern.events[5] dropped: velocity must be a number"),
      // The randomizer's pool: whole records, and their events.
      poolCase("pool_group_3", poolWith(1, messageOf(30, 3, {{0, 1, 1}})), pool(),
               "pool[1] dropped: group must be 0, 1 or 2"),
      poolCase("pool_length_0", poolWith(0, messageOf(30, 1, {{0, 1, 1}}, 1, 0)), pool(),
               "pool[0] dropped: length must be a positive number of beats"),
      poolCase("pool_half_count", poolWith(4, messageOf(30, 2, {{0, 1, 1}}, 1.5)), pool(),
               "pool[4] dropped: count must be a whole number of voices"),
      poolCase("pool_no_id", poolWith(2, messageOf(kNan, 0, {{0, 1, 1}})), pool(),
               "pool[2] dropped: not a pattern record (no id)"),
      poolCase("pool_event_voice_0", poolWith(1, withEvents(small, {{0, 0, 1}, {1, 2, 1}})),
               poolWith(1, withEvents(small, {{1, 2, 1}})),
               "pool[1].events[0] dropped: local must be a voice number from 1"),
      // A take's events.
      takeCase("take_bell_15", takeWith(1, {0.5, 15, 1}), kTake,
               "take.events[1] dropped: bell must be a whole number from 0 to 14"),
      takeCase("take_bell_negative", takeWith(0, {0, -1, 1}), kTake,
               "take.events[0] dropped: bell must be a whole number from 0 to 14"),
      takeCase("take_half_bell", takeWith(3, {1.5, 2.5, 1}), kTake,
               "take.events[3] dropped: bell must be a whole number from 0 to 14"),
      takeCase("take_beat_infinite", takeWith(4, {INFINITY, 2, 1}), kTake,
               "take.events[4] dropped: beat must be a number"),
      takeCase("take_velocity_nan", takeWith(2, {1, 2, kNan}), kTake,
               "take.events[2] dropped: velocity must be a number"),
      // An arrangement: its configuration, its take and each group's pattern.
      arrangementCase("arrangement_config_tempo", arrangementOf({.tempo = kNan, .master = 0.4}, kTake, {}),
                      arrangementOf({.master = 0.4}, kTake, {}), std::string("config.") + kBadTempo),
      arrangementCase("arrangement_take_event", arrangementOf({}, takeWith(2, {1, 20, 1}), {}),
                      arrangementOf({}, kTake, {}), "take.events[2] dropped: bell must be a whole number from 0 to 14"),
      arrangementCase(
          "arrangement_pattern_group_7", arrangementOf({}, std::nullopt, {small, messageOf(31, 7, {}), big}),
          arrangementOf({}, std::nullopt, {small, std::nullopt, big}), "patterns[1] dropped: group must be 0, 1 or 2"),
      arrangementCase("arrangement_pattern_event",
                      arrangementOf({}, std::nullopt, {small, std::nullopt, withEvents(big, {{0, 1, 1}, {0.5, 0, 1}})}),
                      arrangementOf({}, std::nullopt, {small, std::nullopt, withEvents(big, {{0, 1, 1}})}),
                      "patterns[2].events[1] dropped: local must be a voice number from 1"),
  };
}

class DroppedEntry : public ::testing::TestWithParam<DroppedEntryCase> {};

// The bad run must log exactly its one line and the clean run nothing, and both must sound alike.
TEST_P(DroppedEntry, OnlyThatEntryIsLeftOutAndItIsNamed) {
  const auto& c = GetParam();
  const Played bad = play(c.withBadEntry);
  const Played clean = play(c.withoutIt);
  EXPECT_EQ(bad.logged, std::vector<std::string>{c.line});
  EXPECT_TRUE(clean.logged.empty());
  EXPECT_TRUE(sameSound(bad, clean));
  // The rest of the command did change what is played, so it was applied.
  EXPECT_FALSE(sameSound(clean, play(startPatterns([](MixerInbox&) {}))));
}

// Each case is named after its own name field.
INSTANTIATE_TEST_SUITE_P(Mixer, DroppedEntry, ::testing::ValuesIn(droppedEntryCases()),
                         [](const auto& info) { return info.param.name; });

// --- A malformed command is refused whole ------------------------------------------------

TEST_F(Input, BadOrderFallsBackToTheNaturalOrder) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  // The value 1 appears twice and 0 never, so the order is refused as a whole instead of entry by
  // entry.
  auto order = std::array<double, 15>{13, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
  inbox.config({.order = order});
  // One strike at beat 0 on group 2's first voice. With the order refused, that strike sounds bell
  // 14.
  mixer.setPattern(2, patternOf(1, 2, {{0, 1, 1}}));
  mixer.start(std::nullopt, 0);
  // A single frame is enough to fire the beat-0 strike.
  render(1);
  EXPECT_EQ(strikes().at(0)->bell, 14);
}

TEST_F(Input, PatternCommandsWithABadRecordOrGroupAreRefused) {
  // The bad records have group 3, length 0, count 1.5 and a NaN id. Any one of these refuses the
  // whole pattern command.
  const std::vector<PatternMessage> bad{
      messageOf(1, 3, {{0, 1, 1}}),
      messageOf(1, 0, {{0, 1, 1}}, 1, 0),
      messageOf(1, 0, {{0, 1, 1}}, 1.5),
      messageOf(kNan, 0, {{0, 1, 1}}),
  };
  inbox.pattern(0, messageOf(7, 0, {{0, 1, 1}}));
  // Counted so the test can show the refused commands report nothing.
  const auto reports = sink.all.size();
  // A non-null result marks a refusal.
  for (const auto& pattern : bad) EXPECT_NE(inbox.pattern(0, pattern), nullptr);
  EXPECT_NE(inbox.pattern(3, messageOf(1, 0, {})), nullptr);
  EXPECT_NE(inbox.pattern(kNan, messageOf(1, 0, {})), nullptr);
  EXPECT_EQ(mixer.pattern(0)->id, 7);
  EXPECT_EQ(sink.all.size(), reports);
  // Unlike a dropped entry, a refused command logs no line.
  EXPECT_TRUE(sink.logged.empty());
}

TEST_F(Input, TakesWithABadLengthAreRefusedWithoutStarting) {
  // The bad lengths are NaN, negative and far too large.
  const std::vector<TakeMessage> bad{{kNan, {}}, {-1, {}}, {1e300, {}}};
  for (const auto& take : bad) {
    EXPECT_NE(inbox.start(take, 0), nullptr);
    EXPECT_FALSE(mixer.playing());
    ArrangementMessage arrangement;
    arrangement.take = take;
    arrangement.config.tempo = 100;
    // The same take inside an arrangement refuses the whole arrangement, including its tempo of
    // 100.
    EXPECT_NE(inbox.arrangement(std::move(arrangement)), nullptr);
  }
  mixer.report();
  // The tempo is still the mixer's 72, so no refused arrangement applied its config.
  EXPECT_EQ(sink.all.back().as<StateReport>()->tempo, 72);
  EXPECT_EQ(mixer.patternRevision(), 0);
  EXPECT_TRUE(sink.logged.empty());
}

TEST_F(Input, UnsortedTakeEventsPlayInBeatOrder) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  // Events are sent out of beat order. Rendering to beat 1.5 passes all three.
  inbox.start(TakeMessage{8, {{1, 3, 1}, {0.5, 2, 1}, {0, 1, 1}}}, 0);
  renderToBeat(1.5);
  std::vector<int> bells;
  for (const auto* s : strikes()) bells.push_back(s->bell);
  EXPECT_EQ(bells, (std::vector<int>{1, 2, 3}));
}

TEST_F(Input, BadBeatsBecomeZeroOrAreClamped) {
  // NaN and negative beats seek to 0, infinity clamps to 10,000,000, and a normal beat is kept.
  const std::vector<std::pair<double, double>> cases{{kNan, 0}, {-5, 0}, {INFINITY, 10'000'000}, {3.5, 3.5}};
  for (const auto& [given, expected] : cases) {
    mixer.seek(given);
    EXPECT_EQ(mixer.beat(), expected);
  }
  // A start beat past the take's 8-beat length lands on 8.
  mixer.start(Take{8, {}}, 20);
  EXPECT_EQ(mixer.beat(), 8);
}

TEST_F(Input, EmptyOrBrokenSoundsStaySilent) {
  SoundSet sounds = constantSounds(rate, 0.1, 1);
  // Bell 3 gets an empty sound and bell 4 a sound of NaNs.
  sounds[3].clear();
  sounds[4].assign(100, NAN);
  mixer.setSamples(std::move(sounds));
  // The hit is accepted, but an empty sound sends no strike report.
  EXPECT_EQ(inbox.hit(3, 1), nullptr);
  EXPECT_TRUE(strikes().empty());
  EXPECT_EQ(inbox.hit(4, 1), nullptr);
  render(16);
  // The last rendered frame is still 0, so the NaN sound did not reach the mix.
  EXPECT_EQ(left.back(), 0);
}

TEST_F(Input, HitsAndRecordsWithBadFieldsAreRefused) {
  mixer.setSamples(constantSounds(rate, 0.1, 1));
  // Refused bells are out of range, fractional or NaN.
  for (const double bell : {-1.0, 15.0, 0.5, kNan}) EXPECT_NE(inbox.hit(bell, 1), nullptr);
  EXPECT_NE(inbox.hit(0, kNan), nullptr);
  EXPECT_NE(inbox.record(kNan), nullptr);
  EXPECT_FALSE(mixer.recording());
  // There is no group 4, so the change request is refused.
  EXPECT_NE(inbox.randomNow(4.0), nullptr);
  // None of the refused hits struck.
  EXPECT_TRUE(strikes().empty());
}

}  // namespace
}  // namespace velarin::testing
