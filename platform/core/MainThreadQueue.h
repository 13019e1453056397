#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace dl {

// Work handed to the main thread: any thread may post, the engine drains once per frame.
class MainThreadQueue {
 public:
  static MainThreadQueue& main();  // the queue the engine drains every frame

  void post(std::function<void()> task);
  // Runs what was posted before the call; what those tasks post waits for the next drain, so a task
  // that re-posts itself cannot stall a frame.
  void drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace dl
