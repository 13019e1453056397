#pragma once
#include <chrono>
#include <fstream>
#include <string>

namespace dl {

// Writes the wall time of every frame to a file, a line a frame: its number, the scene it ends
// in, and the milliseconds its tick and its drawing took (the wait that paces a window is left
// out). It is how a slow frame, a scene switch's above all, is found. Once, it also writes how
// long the process took to show its first frame, the start-up a player waits through.
class FrameTimes {
 public:
  bool open(const std::string& path, std::string& error);
  bool on() const { return out_.is_open(); }
  void begin();
  void ticked();
  void end(long frame, int scene);
  // A frame was presented: the first one's time from process start is written at once.
  void shown();

 private:
  using Clock = std::chrono::steady_clock;
  std::ofstream out_;
  Clock::time_point start_, ticked_;
  bool shownOnce_ = false;
};

}  // namespace dl
