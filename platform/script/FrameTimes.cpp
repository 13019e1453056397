#include "platform/script/FrameTimes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dl {

namespace {
double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// Taken while the program initialises, before main: only the system's loading of it comes earlier.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
}  // namespace

bool FrameTimes::open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = "dustline: cannot write frame times to " + path + ": " + std::strerror(errno);
    return false;
  }
  out_ << "frame\tscene\ttick_ms\tdraw_ms\n";
  return true;
}

void FrameTimes::begin() {
  if (on()) start_ = ticked_ = Clock::now();
}

void FrameTimes::ticked() {
  if (on()) ticked_ = Clock::now();
}

void FrameTimes::end(long frame, int scene) {
  if (!on()) return;
  const Clock::time_point now = Clock::now();
  char line[96];
  std::snprintf(line, sizeof line, "%ld\t%d\t%.3f\t%.3f\n", frame, scene, ms(ticked_ - start_), ms(now - ticked_));
  out_ << line;
}

// Flushed at once, so whoever waits for the first frame reads it while the game runs on.
void FrameTimes::shown() {
  if (!on() || shownOnce_) return;
  shownOnce_ = true;
  char line[64];
  std::snprintf(line, sizeof line, "first_frame_ms\t%.3f\n", ms(Clock::now() - kProcessStart));
  out_ << line << std::flush;
}

}  // namespace dl
