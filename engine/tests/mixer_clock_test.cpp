// The clock against the way it is driven: any block size gives the same strikes and the
// same samples, and ten minutes of frames keep every sixteenth on its exact frame.
#include <cmath>
#include <functional>
#include <ostream>
#include <tuple>

#include "engine/mixer_inbox.h"
#include "mixer_fixture.h"
#include "param_names.h"

namespace velarin::testing {
namespace {

// --- Block size ---------------------------------------------------------------------------

constexpr double kBlockRate = 8000;
// 25600 frames = 200 × 128 = 25 × 1024 = 256 × 100, so the mid-run configure lands at the start of
// a render call for every tested block size.
constexpr int kCommandFrame = 25600;  // a block boundary for every block size tested
// Twelve seconds at 8000 Hz. This splits evenly into blocks of 128 and 100, but leaves a 768-frame
// final block for 1024.
constexpr int kBlockFrames = 12 * 8000;

// kPatterns plays three groups with the randomizer. kTake plays a take while recording.
enum class Material { kPatterns, kTake };

// Everything the page can see of a run, apart from the periodic state reports, which
// follow the render calls by design.
struct Rendered {
  std::vector<std::tuple<int, double, double>> strikes;     // bell, position, audio time
  std::vector<std::tuple<int, double, double>> randomized;  // group, id, audio time
  std::vector<double> ended;
  std::vector<std::tuple<double, int, double>> recorded;  // beat, bell, velocity
  std::vector<float> left;
  std::vector<float> right;
};

// The step grows by 1 or 2 in turn (s = 0, 1, 3, 4, 6, 7, …), giving beats 0, 0.25, 0.75, 1, 1.5,
// …. Voices cycle through 1..voices, and velocity falls from 1.
Pattern busy(double id, int group, int voices) {
  std::vector<PatternEvent> events;
  for (int s = 0; s < 128; s += 1 + s % 3) events.push_back({s / 4.0, s % voices + 1, 1 - s / 256.0});
  return patternOf(id, group, std::move(events), voices);
}

// Bells of their own pitch, all groups placed apart, a randomizer or a take with a
// recording, and levels that glide across block and chunk boundaries.
Rendered renderIn(Material material, int block) {
  Capture sink;
  Mixer mixer(kBlockRate, &sink);
  SoundSet sounds;
  for (int bell = 0; bell < bells::kBellCount; ++bell) {
    // Each bell gets 2400 frames (0.3 s) of a decaying sine whose frequency rises with the bell
    // index, so every bell sounds different.
    sounds[bell].resize(static_cast<std::size_t>(kBlockRate * 0.3));
    for (std::size_t i = 0; i < sounds[bell].size(); ++i)
      sounds[bell][i] =
          static_cast<float>(std::sin(0.03 * (bell + 1) * static_cast<double>(i)) * std::exp(-0.0005 * i));
  }
  mixer.setSamples(std::move(sounds));
  mixer.configure({.tempo = 251, .master = 0.3, .stereo = true});
  if (material == Material::kPatterns) {
    for (int g = 0; g < 3; ++g) mixer.setPattern(g, busy(g, g, 3 + g));
    // Four pool patterns are given, so group 0 has two to choose from.
    mixer.setRandom(true, std::vector<Pattern>{busy(10, 0, 2), busy(11, 1, 2), busy(12, 2, 4), busy(13, 0, 3)});
    mixer.start(std::nullopt, 0);
  } else {
    // The take is 40 beats long. Its events step 0.1307 beats apart, and i × 7 % 15 visits every
    // bell.
    Take take{40, {}};
    for (int i = 0; i < 300; ++i) take.events.push_back({i * 0.1307, i * 7 % 15, 0.5 + (i % 5) * 0.1});
    take.events.push_back({3.25, 4, 1});  // two at once
    // Recording is armed before start, so the run reports recorded events as well as one end of
    // the take.
    mixer.record(1);
    mixer.start(std::move(take), 0.5);
  }

  Rendered run;
  run.left.resize(kBlockFrames);
  run.right.resize(kBlockFrames);
  for (int done = 0; done < kBlockFrames; done += block) {
    // The master and group volumes change partway through. Since levels glide, the output only
    // matches frame-by-frame if the glide ignores block boundaries.
    if (done == kCommandFrame) mixer.configure({.master = 1, .volumes = {0.2, 1.0, 0.5}});
    // The last call is shortened when the total is not a multiple of the block.
    const int n = std::min(block, kBlockFrames - done);
    mixer.render(std::span(run.left).subspan(done, n), std::span(run.right).subspan(done, n));
  }
  // Reports are flattened into comparable tuples keyed by audio time. State reports are skipped
  // because they follow the render calls.
  for (const auto& c : sink.all) {
    const double time = c.report.audioTime;
    if (const auto* s = c.as<StrikeReport>()) run.strikes.emplace_back(s->bell, s->position, time);
    if (const auto* r = c.as<RandomizedReport>()) run.randomized.emplace_back(r->group, r->id, time);
    if (c.as<EndedReport>()) run.ended.push_back(time);
    for (const auto& e : c.recorded) run.recorded.emplace_back(e.beat, e.bell, e.velocity);
  }
  return run;
}

class BlockSize : public ::testing::TestWithParam<std::tuple<Material, int>> {};

TEST_P(BlockSize, GivesTheStrikesAndSamplesOfFrameByFrame) {
  const auto [material, block] = GetParam();
  // A frame-at-a-time run is the reference every block size must equal.
  const Rendered single = renderIn(material, 1);
  const Rendered blocks = renderIn(material, block);
  ASSERT_FALSE(single.strikes.empty());
  EXPECT_EQ(blocks.strikes, single.strikes);
  EXPECT_EQ(blocks.randomized, single.randomized);
  EXPECT_EQ(blocks.ended, single.ended);
  EXPECT_EQ(blocks.recorded, single.recorded);
  if (material == Material::kPatterns) {
    EXPECT_FALSE(single.randomized.empty());
  } else {
    EXPECT_EQ(single.ended.size(), 1u);
    EXPECT_FALSE(single.recorded.empty());
  }
  // Output must match exactly, float for float, not just within a tolerance.
  for (int i = 0; i < kBlockFrames; ++i) {
    ASSERT_EQ(blocks.left[i], single.left[i]) << "frame " << i;
    ASSERT_EQ(blocks.right[i], single.right[i]) << "frame " << i;
  }
}

// Builds case names such as "take_block_1024".
std::string blockName(const ::testing::TestParamInfo<std::tuple<Material, int>>& info) {
  const auto [material, block] = info.param;
  return std::string(material == Material::kPatterns ? "patterns" : "take") + "_block_" + std::to_string(block);
}

INSTANTIATE_TEST_SUITE_P(Mixer, BlockSize,
                         ::testing::Combine(::testing::Values(Material::kPatterns, Material::kTake),
                                            ::testing::Values(128, 1024, 100)),
                         blockName);

// --- Jumps and tempo changes ----------------------------------------------------------------

struct JumpCase {
  std::string name;
  std::function<void(Mixer&)> change;  // at beat 1, after one second at 60 beats per minute
  int framesAfter;
  double beatAfter;
};

// Lets the test framework print a failing case by its name.
void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.name; }

class ClockAfter : public ::testing::TestWithParam<JumpCase> {};

// Rendering 8000 frames at 8000 Hz and 60 bpm is one second, so the change always happens at beat
// 1.
TEST_P(ClockAfter, RunsOnFromWhereItStands) {
  const auto& c = GetParam();
  Mixer mixer(8000);
  mixer.configure({.tempo = 60});
  mixer.start(std::nullopt, 0);
  std::vector<float> left(8000);
  mixer.render(left, {});
  ASSERT_EQ(mixer.beat(), 1);
  c.change(mixer);
  left.resize(static_cast<std::size_t>(c.framesAfter));
  mixer.render(left, {});
  EXPECT_NEAR(mixer.beat(), c.beatAfter, 1e-12);
}

// tempo_120 adds 2 beats in one second, giving 3. bad_tempo is refused by the inbox, so the clock
// keeps 60 and reaches 2. seek_10 runs on from 10 to 11.
INSTANTIATE_TEST_SUITE_P(
    Mixer, ClockAfter,
    ::testing::Values(JumpCase{"tempo_120", [](Mixer& m) { m.configure({.tempo = 120}); }, 8000, 3},
                      JumpCase{"bad_tempo", [](Mixer& m) { MixerInbox(m, nullptr).config({.tempo = -1}); }, 8000, 2},
                      JumpCase{"seek_10", [](Mixer& m) { m.seek(10); }, 8000, 11},
                      JumpCase{"arrangement_wraps_the_take",
                               [](Mixer& m) {
                                 // With a 0.75-beat take, beat 1 plus the 0.25 beat of 2000 frames
                                 // wraps to 0.5.
                                 Arrangement arrangement;
                                 arrangement.take = Take{0.75, {}};
                                 m.arrange(std::move(arrangement));
                               },
                               2000, 0.5},
                      JumpCase{"pause_then_record",
                               [](Mixer& m) {
                                 // Recording right after a pause still runs the clock on from beat
                                 // 1 to 2.
                                 m.pause();
                                 m.record(1);
                               },
                               8000, 2},
                      JumpCase{"pause_then_resume",
                               [](Mixer& m) {
                                 m.pause();
                                 // A second rendered while paused must leave the beat at 1, so
                                 // resuming from m.beat() ends at 2.
                                 std::vector<float> standing(8000);
                                 m.render(standing, {});
                                 m.start(std::nullopt, m.beat());
                               },
                               8000, 2}),
    [](const auto& info) { return info.param.name; });

// --- Ten minutes ----------------------------------------------------------------------------

struct LongRunCase {
  // Integers, so the exact frame of each sixteenth can be found in integer arithmetic.
  int rate;
  int tempo;
};

class TenMinutes : public ::testing::TestWithParam<LongRunCase> {};

// Sixteenth k falls on the first frame n with n × tempo / (60 × rate) ≥ k / 4, that is
// n = ceil(15 × rate × k / tempo) in whole numbers.
TEST_P(TenMinutes, EverySixteenthStrikesOnItsExactFrame) {
  const auto [rate, tempo] = GetParam();
  Capture sink;
  Mixer mixer(rate, &sink);
  SoundSet sounds;
  for (auto& sound : sounds) sound.assign(1, 0.1f);  // a voice of one frame: next to nothing to mix
  mixer.setSamples(std::move(sounds));
  mixer.configure({.tempo = static_cast<double>(tempo)});
  mixer.setPattern(0, everySixteenth(1, 0));
  mixer.start(std::nullopt, 0);
  std::vector<float> left(4096);
  // Ten minutes of frames, rendered 4096 at a time with a shortened final call.
  const int64_t frames = 600 * static_cast<int64_t>(rate);
  for (int64_t done = 0; done < frames; done += static_cast<int64_t>(left.size())) {
    mixer.render(std::span(left).first(static_cast<std::size_t>(std::min<int64_t>(4096, frames - done))), {});
  }

  // Ten minutes at `tempo` beats per minute gives tempo × 10 beats.
  EXPECT_NEAR(mixer.beat(), tempo * 10.0, 1e-9);
  const auto struck = sink.of<StrikeReport>();
  // Four sixteenths per beat.
  const int64_t sixteenths = static_cast<int64_t>(tempo) * 10 * 4;
  ASSERT_GE(struck.size(), static_cast<std::size_t>(sixteenths));
  int late = 0;
  for (int64_t k = 0; k < sixteenths; ++k) {
    // Integer ceiling division. At 48000 Hz and 137 bpm, k = 1 gives (720000 + 136) / 137 = 5256.
    const int64_t exact = (15 * static_cast<int64_t>(rate) * k + tempo - 1) / tempo;
    // The reported audio time in seconds is turned back into the nearest frame.
    const auto frame = std::llround(struck[k]->report.audioTime * rate);
    // Only the first three misplaced strikes are described, but `late` counts all of them.
    if (frame != exact && late++ < 3) ADD_FAILURE() << "sixteenth " << k << " at frame " << frame << ", not " << exact;
  }
  EXPECT_EQ(late, 0);
}

// The spacing is a whole 2400 frames at 48000/300, but fractional for the others (5512.5 and
// 9187.5 at 44100), so rounding must not drift.
INSTANTIATE_TEST_SUITE_P(Mixer, TenMinutes,
                         ::testing::Values(LongRunCase{48000, 300}, LongRunCase{48000, 137}, LongRunCase{44100, 120},
                                           LongRunCase{44100, 72}),
                         [](const auto& info) {
                           return "rate_" + std::to_string(info.param.rate) + "_tempo_" +
                                  std::to_string(info.param.tempo);
                         });

}  // namespace
}  // namespace velarin::testing
