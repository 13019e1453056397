/*
 * Opens DejaVu font files from one fixed directory through SDL_ttf and keeps each handle in a map
 * by face and size until the object is destroyed.
 */
#include "platform/render/Fonts.h"

#include <SDL2/SDL_ttf.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace dl {

namespace {
const char* kDir = "/usr/share/fonts/truetype/dejavu/";

const char* fileOf(Text::Font f) {
  switch (f) {
    case Text::Font::Bold: return "DejaVuSans-Bold.ttf";
    case Text::Font::Mono: return "DejaVuSansMono.ttf";
    case Text::Font::Serif: return "DejaVuSerif.ttf";
    case Text::Font::Sans: break;
  }
  return "DejaVuSans.ttf";
}
}  // namespace

Fonts::~Fonts() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
}

bool Fonts::available(std::string& error) {
  // Only the sans and bold files are looked for; a missing mono or serif file shows up in get().
  for (auto f : {Text::Font::Sans, Text::Font::Bold}) {
    std::string path = std::string(kDir) + fileOf(f);
    if (!std::filesystem::exists(path)) {
      error = "font " + path + " is missing: install the Debian package fonts-dejavu-core";
      return false;
    }
  }
  return true;
}

TTF_Font* Fonts::get(Text::Font face, int size) {
  auto key = std::make_pair(static_cast<int>(face), size);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  if (!TTF_WasInit()) TTF_Init();
  std::string path = std::string(kDir) + fileOf(face);
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) logLine("cannot open font " + path + " (install fonts-dejavu-core): " + TTF_GetError());
  // A failed open is stored as null too, so it is logged once per face and size and later calls
  // return null without another try.
  open_[key] = f;
  return f;
}

}  // namespace dl
