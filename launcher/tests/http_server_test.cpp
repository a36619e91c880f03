#include "http_server.h"

#include <gtest/gtest.h>

namespace velarin {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(BodyPace, TooSlowOnlyUnderTheRateOnceTheWindowHasPassed) {
  const struct {
    std::uint64_t received;
    std::chrono::steady_clock::duration elapsed;
    bool tooSlow;
  } cases[] = {
      {0, seconds(29), false},             // still within the window, however little came
      {0, seconds(30), true},              // nothing after the window
      {30 * 1024, seconds(30), false},     // exactly the rate
      {30 * 1024 - 1, seconds(30), true},  // a byte short
      {60 * 1024, seconds(59), false},
      {45 * 1024, milliseconds(45500), true},
      {200 * 1024 * 1024, seconds(40), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bodyTooSlow(c.received, c.elapsed), c.tooSlow)
        << c.received << " bytes in " << std::chrono::duration_cast<milliseconds>(c.elapsed).count() << " ms";
  }
}

}  // namespace
}  // namespace velarin
