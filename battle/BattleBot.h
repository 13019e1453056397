#pragma once
#include <functional>
#include <string>

namespace dl {
class Engine;
}

// A built-in player for tests, balance and benchmarks. It plays the current battle through the
// controls a player uses: the panel buttons, the pads, the option ring and the phase start button.
class BattleBot {
 public:
  static bool known(const std::string& name);
  // Every built-in player's name, as the command line takes them: "basic, strong".
  static std::string names();
  // A frame hook that plays as the named player.
  static std::function<void()> make(const std::string& name, dl::Engine& e);
};
