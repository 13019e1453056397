#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/core/Text.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace dl {

// The DejaVu faces of fonts-dejavu-core, opened once per size.
class Fonts {
 public:
  ~Fonts();
  // False (with the one-line reason in `error`) when the font files are missing.
  static bool available(std::string& error);
  TTF_Font* get(Text::Font face, int size);

 private:
  std::map<std::pair<int, int>, TTF_Font*> open_;
};

}  // namespace dl
