#include "platform/ui/TextEntry.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"

namespace dl {

namespace {
struct Focus {
  const void* who = nullptr;
  TextEntry::Owner owner;
};
// The field that has the keys, in the running engine: a field of an engine gone never has them.
Focus& focus() {
  static Focus none;
  if (!Engine::alive()) return none = {};
  return Engine::get().part<Focus>();
}
std::string& ownClipboard() {
  static std::string text;
  return text;
}
bool systemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void TextEntry::take(const void* who, Owner owner) { focus() = {who, std::move(owner)}; }

void TextEntry::release(const void* who) {
  if (focus().who == who) focus() = {};
}

bool TextEntry::active() { return focus().who != nullptr; }

bool TextEntry::type(const std::string& utf8) {
  if (!active()) return false;
  if (focus().owner.typed) focus().owner.typed(utf8);
  return true;
}

bool TextEntry::key(const std::string& key) {
  if (!active()) return false;
  if (auto k = focus().owner.key) k(key);  // a copy: the handler may release the focus
  return true;
}

std::string TextEntry::clipboard() {
  if (!systemClipboard()) return ownClipboard();
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void TextEntry::setClipboard(const std::string& text) {
  if (systemClipboard()) SDL_SetClipboardText(text.c_str());
  else ownClipboard() = text;
}

}  // namespace dl
