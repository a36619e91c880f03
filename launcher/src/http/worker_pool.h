// Threads for request handlers: made on demand up to a fixed number, then reused. The
// caller keeps the number of jobs at once within that number; a job handed over while every
// worker is still finishing waits for the first to come back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velarin {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t capacity) : capacity_(capacity) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Waits for the jobs already handed out.
  ~WorkerPool();

  // Hands the job (which must not throw) to an idle worker, a new one, or the queue of the
  // busy ones once there are `capacity`; false, without running it, when there is no worker
  // and none can be made.
  bool tryRun(std::function<void()> job);

  std::size_t threadCount() const;

 private:
  void work();

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace velarin
