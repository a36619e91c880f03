// The heartbeat the page sends, and the ticker that ends the launcher when it stops.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace velarin {

std::int64_t unixSeconds();

class Heartbeat {
 public:
  explicit Heartbeat(std::int64_t now) : lastAlive_(now) {}
  void beat(std::int64_t now) { lastAlive_.store(now); }
  std::int64_t lastAlive() const { return lastAlive_.load(); }

 private:
  std::atomic<std::int64_t> lastAlive_;
};

bool idleLimitExceeded(std::int64_t now, std::int64_t lastAlive);

// Returns at the first tick that finds the heartbeat too old. `waitForTick(n)` blocks until
// tick n (1, 2, ...) is due; `now` gives Unix time in whole seconds.
void waitUntilIdle(const Heartbeat& heartbeat, const std::function<std::int64_t()>& now,
                   const std::function<void(int tick)>& waitForTick);

// The real ticker: tick n is due n check periods after the call.
std::function<void(int)> periodicTicks();

}  // namespace velarin
