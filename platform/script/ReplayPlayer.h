#pragma once
#include <iosfwd>
#include <string>

#include "platform/core/InputEvent.h"
#include "platform/script/ReplayFile.h"

namespace dl {

class Engine;
class ScriptHost;

// Plays a recorded run again: the recorded save in place of the player's (nothing is written to
// disk), then every input at its tick through the engine's own entry points. Each checkpoint the
// game marks is printed and must match the recorded one, tick and state alike.
class ReplayPlayer : public InputObserver {
 public:
  ReplayPlayer(Engine& e, ScriptHost& host, const ReplayFile& file, std::ostream& out);
  ~ReplayPlayer() override;
  // Puts the recorded save in place; call before the first scene loads.
  void restoreSave();
  // Runs to the recorded end; 0 when every checkpoint matched, 1 when the run went another way.
  int run();

  void input(const InputEvent&) override {}
  void checkpoint(long tick, const std::string& state) override;

 private:
  void giveDue(bool during);
  void give(const InputEvent& in);
  void diverged(const std::string& why);

  Engine& e_;
  ScriptHost& host_;
  const ReplayFile& file_;
  std::ostream& out_;
  size_t nextInput_ = 0;
  size_t nextCheck_ = 0;
  bool failed_ = false;
};

}  // namespace dl
