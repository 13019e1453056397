#pragma once
#include <fstream>
#include <string>

#include "platform/core/InputEvent.h"

namespace dl {

class Engine;

// Writes a replay as the run goes: the start before the first scene loads, then each input and
// checkpoint at once, so a run that crashes still leaves what it did; the end tick when it stops.
class Recorder : public InputObserver {
 public:
  ~Recorder() override;
  // Opens the file and writes the start; false with a one-line reason.
  bool open(const std::string& path, Engine& e, int scene, std::string& error);
  void input(const InputEvent& in) override;
  void checkpoint(long tick, const std::string& state) override;

 private:
  void write(const std::string& line);

  Engine* e_ = nullptr;
  std::ofstream out_;
};

}  // namespace dl
