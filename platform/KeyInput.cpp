/*
 * Brings key names to SDL's spelling and hands each press to the installed handler; without one,
 * only the back keys act.
 */
#include "platform/KeyInput.h"

#include <SDL2/SDL_keyboard.h>

#include "platform/Engine.h"

namespace dl {

std::string KeyInput::canonical(const std::string& name) {
  // Script arguments carry no spaces unquoted, so "AC_Back" stands for SDL's "AC Back".
  std::string n = name;
  for (char& c : n)
    if (c == '_') c = ' ';
  SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
  // Going from name to code and back settles the case too: "ac_back" gives "AC Back".
  return k == SDLK_UNKNOWN ? "" : nameOf(k);
}

std::string KeyInput::nameOf(int sdlKey) {
  if (sdlKey == SDLK_UNKNOWN) return "";
  const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKey));
  return n ? n : "";
}

int KeyInput::codeOf(const std::string& name) { return SDL_GetKeyFromName(name.c_str()); }

KeyInput::Handler& KeyInput::handler() {
  static Handler h;
  return h;
}

void KeyInput::press(const std::string& key) {
  // Lives through both branches, so a tap made by back() counts within this key.
  Engine::InputEntry entry(Engine::get(), InputEvent::Kind::Key, {}, key);
  if (handler()) {
    handler()(key);
    return;
  }
  if (key == "Escape" || key == "AC Back") Engine::get().back();
}

}  // namespace dl
