/*
 * Tracks the time since the last heartbeat and blocks until that gap exceeds the idle limit,
 * checking once per tick.
 */
#include "app/idle_shutdown.h"

#include "app/app_constants.h"

#include <chrono>
#include <thread>

namespace velarin {

std::int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The test is strictly greater: with a limit of 120, a gap of exactly 120 seconds is not yet idle.
bool idleLimitExceeded(std::int64_t now, std::int64_t lastAlive) { return now - lastAlive > kIdleLimitSeconds; }

void waitUntilIdle(const Heartbeat& heartbeat, const std::function<std::int64_t()>& now,
                   const std::function<void(int)>& waitForTick) {
  for (int tick = 1;; ++tick) {
    waitForTick(tick);
    if (idleLimitExceeded(now(), heartbeat.lastAlive())) return;
  }
}

std::function<void(int)> periodicTicks() {
  const auto start = std::chrono::steady_clock::now();
  // Sleeping until a fixed offset from start keeps the ticks from drifting when checks run slowly.
  return [start](int tick) { std::this_thread::sleep_until(start + tick * kIdleCheckPeriod); };
}

}  // namespace velarin
