#include "app/idle_shutdown.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velarin {
namespace {

// Ticks are due every 15 s after start; `lateness` is how late each one actually fires.
int ticksUntilIdle(double start, double lateness, std::optional<double> heartbeatAt = std::nullopt) {
  double now = start;
  Heartbeat heartbeat(static_cast<std::int64_t>(std::floor(start)));
  int lastTick = 0;
  waitUntilIdle(
      heartbeat, [&] { return static_cast<std::int64_t>(std::floor(now)); },
      [&](int tick) {
        lastTick = tick;
        now = start + 15.0 * tick + lateness;
        if (heartbeatAt && *heartbeatAt <= now) {
          heartbeat.beat(static_cast<std::int64_t>(std::floor(*heartbeatAt)));
          heartbeatAt.reset();
        }
      });
  return lastTick;
}

TEST(IdleShutdown, EndsOnlyWhenMoreThan120WholeSecondsPassed) {
  const struct {
    double start, lateness;
    std::optional<double> heartbeatAt;
    int expectedTick;
  } cases[] = {
      {1000.0, 0.0, std::nullopt, 9},  // 120 at tick 8 is not yet more than 120
      {1000.3, 0.002, std::nullopt, 9},
      {1000.99, 0.02, std::nullopt, 8},  // a late tick crosses into 121
      {1000.0, 0.0, 1100.5, 15},         // a heartbeat at 1100 moves the limit to 1221
  };
  for (const auto& c : cases) EXPECT_EQ(ticksUntilIdle(c.start, c.lateness, c.heartbeatAt), c.expectedTick) << c.start;
}

TEST(IdleShutdown, LimitIsStrictlyGreaterThan120) {
  EXPECT_FALSE(idleLimitExceeded(1120, 1000));
  EXPECT_TRUE(idleLimitExceeded(1121, 1000));
}

}  // namespace
}  // namespace velarin
