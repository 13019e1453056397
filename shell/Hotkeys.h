#pragma once
#include <functional>
#include <string>

namespace dl {
class Scene;
}

// Turns key presses into what a player's tap does: the back gesture, the focused button of a
// dialogue, or a tap on the shown control bound to the key's action. A key whose control is
// hidden, disabled or covered does nothing, as a tap there would.
class Hotkeys {
 public:
  using Capture = std::function<void(const std::string& key)>;
  // Hands every key press to the game from now on, and puts the key hints on the controls of
  // each scene that comes in.
  static void install();
  static void handle(const std::string& key);
  // The next key press goes to `c` instead of its action (the Controls page waits for a key).
  static void capture(Capture c) { capture_() = std::move(c); }
  static bool capturing() { return static_cast<bool>(capture_()); }
  // Small key caps on the controls whose actions show their key (the build panel's buttons).
  static void addHints(dl::Scene& scene);

 private:
  static Capture& capture_();
};
