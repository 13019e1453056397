#include "platform/ui/KeyInput.h"

#include <SDL2/SDL_keyboard.h>

#include "platform/core/Engine.h"
#include "platform/ui/TextEntry.h"

namespace dl {

std::string KeyInput::canonical(const std::string& name) {
  // Script arguments carry no spaces unquoted, so "AC_Back" stands for SDL's "AC Back".
  std::string n = name;
  for (char& c : n)
    if (c == '_') c = ' ';
  SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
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

namespace {
// The frame each key last went down in, of the running engine: another engine counts its own frames.
struct PressedAt {
  std::map<std::string, long> frames;
};
}  // namespace

std::map<std::string, long>& KeyInput::pressedAt() { return Engine::get().part<PressedAt>().frames; }

bool KeyInput::wentDown(const std::string& key) {
  if (!Engine::alive()) return false;
  auto it = pressedAt().find(canonical(key));
  return it != pressedAt().end() && it->second == Engine::get().frameCount() - 1;
}

void KeyInput::press(const std::string& key) {
  if (TextEntry::key(key)) return;  // a focused field's keys are its own, and never recorded
  Engine::InputEntry entry(Engine::get(), InputEvent::Kind::Key, {}, key);
  if (Engine::alive()) pressedAt()[canonical(key)] = Engine::get().frameCount();
  if (handler()) {
    handler()(key);
    return;
  }
  if (key == "Escape" || key == "AC Back") Engine::get().back();
}

}  // namespace dl
