#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace dl {

// Work handed to the main thread: any thread may post, the engine that owns it drains it once per
// frame.
class MainThreadQueue {
 public:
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
