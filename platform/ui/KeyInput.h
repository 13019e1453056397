#pragma once
#include <functional>
#include <map>
#include <string>

namespace dl {

// Keys by their SDL names ("Escape", "Space", "Return", "A", "1"), and the one place a key press
// goes. The engine layer knows no game action: the game installs the handler that maps keys to
// what they do.
class KeyInput {
 public:
  using Handler = std::function<void(const std::string& key)>;

  // The canonical name of a key as a player or a script writes it ("escape", "AC_Back"), or ""
  // when there is no such key.
  static std::string canonical(const std::string& name);
  // The name of an SDL key code, "" for none.
  static std::string nameOf(int sdlKey);
  static int codeOf(const std::string& name);

  static void setHandler(Handler h) { handler() = std::move(h); }
  // A key went down (repeats excluded). Without a handler only the back keys mean something.
  static void press(const std::string& key);
  // Whether the key went down since the frame before this one: what a behaviour polls in its
  // frame step.
  static bool wentDown(const std::string& key);

 private:
  static Handler& handler();
  static std::map<std::string, long>& pressedAt();
};

}  // namespace dl
