/*
 * Collects callables under a mutex and runs them in posting order on whichever thread drains.
 */
#include "platform/core/MainThreadQueue.h"

#include <utility>

namespace dl {

void MainThreadQueue::post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    // Only the swap is locked; tasks run unlocked, so they may post without deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.empty();
}

}  // namespace dl
