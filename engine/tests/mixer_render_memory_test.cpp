// Render allocates and frees nothing: every allocation of this test program is counted
// while the mixer renders through strikes, randomizer changes, pending patterns entering,
// a recording ending at its limit and a take ending.
#include <cstdlib>
#include <new>
#include <vector>

#include "mixer_fixture.h"

namespace {

bool counting = false;
int heapCalls = 0;

}  // namespace

// The replacements below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counting) ++heapCalls;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  if (counting && p) ++heapCalls;
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace velarin::testing {
namespace {

constexpr double kRate = 2000;

// Counts the reports by type in fixed storage, so the sink itself allocates nothing.
class CountingSink : public ReportSink {
 public:
  void emit(const Report& report) override { ++counts[report.body.index()]; }
  std::array<int, 5> counts{};
};

int heapCallsWhile(Mixer& mixer, int seconds) {
  std::vector<float> left(128);
  std::vector<float> right(128);
  heapCalls = 0;
  counting = true;
  for (int block = 0; block < seconds * static_cast<int>(kRate) / 128 + 1; ++block) mixer.render(left, right);
  counting = false;
  return heapCalls;
}

TEST(RenderMemory, PatternsRandomizerPendingAndARecordingAtItsLimit) {
  CountingSink sink;
  Mixer mixer(kRate, &sink);
  mixer.setSamples(constantSounds(kRate, 0.15, 0.1f));
  mixer.configure({.tempo = 300, .stereo = true});
  for (int g = 0; g < 3; ++g) mixer.setPattern(g, everySixteenth(g, g, 1));
  mixer.setRandom(true, std::vector<Pattern>{everySixteenth(10, 0, 2), everySixteenth(11, 1, 2),
                                             everySixteenth(12, 2, 2), everySixteenth(13, 0, 3)});
  mixer.record(1);
  mixer.start(std::nullopt, 0);
  mixer.setPattern(1, everySixteenth(20, 1, 3));  // waits for the next beat

  EXPECT_EQ(heapCallsWhile(mixer, 301), 0);
  EXPECT_GT(sink.counts[1], 0);  // strikes
  EXPECT_GT(sink.counts[2], 0);  // randomizer changes
  EXPECT_EQ(sink.counts[4], 1);  // the recording, ended by its five-minute limit
  EXPECT_NE(mixer.pattern(1)->id, 20);
}

TEST(RenderMemory, ATakeToItsEnd) {
  CountingSink sink;
  Mixer mixer(kRate, &sink);
  mixer.setSamples(constantSounds(kRate, 0.15, 0.1f));
  Take take{40, {}};
  for (int i = 0; i < 400; ++i) take.events.push_back({i * 0.1, i % 15, 1});
  mixer.record(1);
  mixer.start(std::move(take), 0);

  EXPECT_EQ(heapCallsWhile(mixer, 40), 0);
  EXPECT_EQ(sink.counts[3], 1);  // ended
  EXPECT_EQ(sink.counts[4], 1);  // and delivered the recording
}

}  // namespace
}  // namespace velarin::testing
