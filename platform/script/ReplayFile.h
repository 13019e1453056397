#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/InputEvent.h"
#include "platform/store/PrefsStore.h"

namespace dl {

// A recorded run: the seed, the first scene, the save as it stood at the start, every input with
// its tick, and the states the game marked on the way. On disk one JSON object a line: the start
// first, then inputs and checkpoints in the order they came, and the end tick last.
class ReplayFile {
 public:
  struct Checkpoint {
    long tick = 0;
    std::string state;
  };

  uint32_t seed = 1;
  int scene = 0;
  std::vector<std::pair<std::string, PrefValue>> prefs;
  std::vector<InputEvent> inputs;
  std::vector<Checkpoint> checks;
  long end = -1;  // a record without its end line is refused

  // The lines a recording writes as it goes.
  static std::string startLine(uint32_t seed, int scene, const PrefsStore& store);
  static std::string inputLine(const InputEvent& in);
  static std::string checkLine(long tick, const std::string& state);
  static std::string endLine(long tick);

  // Reads a whole record; false with the line number and the reason when it is not one, or when
  // it lacks its end line (a run killed before it closed its record, a file cut short).
  bool read(std::istream& in, std::string& error);
  // The tick the replay runs to.
  long lastTick() const;
};

}  // namespace dl
