/*
 * Workers share one mutex-guarded job queue. tryRun queues a job and may start a thread, each
 * worker loops taking jobs, and the destructor sets stopping_ and joins every thread.
 */
#include "http/worker_pool.h"

#include <system_error>

namespace velarin {

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool WorkerPool::tryRun(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  // When every idle worker already has a job waiting for it, another worker is made.
  if (idle_ <= jobs_.size() && threads_.size() < capacity_) {
    try {
      threads_.emplace_back(&WorkerPool::work, this);
    } catch (const std::system_error&) {
      // If a thread cannot start but others exist, the job still goes to the queue for them.
      if (threads_.empty()) return false;
    }
  }
  jobs_.push_back(std::move(job));
  lock.unlock();
  wake_.notify_one();
  return true;
}

std::size_t WorkerPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    // idle_ counts workers blocked in wait; tryRun compares it with the queue length.
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    // This is reached only with stopping_ set, and only once the queue is empty, so queued jobs
    // still run before workers exit.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
  }
}

}  // namespace velarin
