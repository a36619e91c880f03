#include "http/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>

namespace velarin {
namespace {

TEST(WorkerPool, NeverMoreThreadsThanItsCapacity) {
  WorkerPool pool(2);
  std::latch release(1);
  std::atomic<int> finished = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(pool.tryRun([&] {
      release.wait();
      ++finished;
    }));
  }
  EXPECT_EQ(pool.threadCount(), 2u);
  release.count_down();
  while (finished < 5) std::this_thread::yield();
}

TEST(WorkerPool, FinishesJobsHandedOutBeforeItEnds) {
  std::atomic<int> finished = 0;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(pool.tryRun([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ++finished;
      }));
    }
  }
  EXPECT_EQ(finished, 5);
}

}  // namespace
}  // namespace velarin
