// Draws one sprite as the program's icon set: OUT_DIR/<N>x<N>/apps/dustline.png for every size N.
//   dustline_icon SPRITES_DIR NAME OUT_DIR SIZE...
// The vector definition is scaled before it is drawn, so every size is sharp, never resampled.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/Raster.h"
#include "platform/render/SpriteScale.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The sprite's definition, from whichever file of the folder holds it.
bool findDefinition(const fs::path& dir, const std::string& name, json& out) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    json file = json::parse(in, nullptr, false);
    if (file.is_object() && file.contains(name)) {
      out = file[name];
      return true;
    }
  }
  return false;
}

bool savePng(const dl::RgbaImage& img, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.px.data()), img.w, img.h, 32, img.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "dustline_icon: cannot write %s: %s\n", path.c_str(), SDL_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

}  // namespace

int run(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: dustline_icon SPRITES_DIR NAME OUT_DIR SIZE...\n");
    return 2;
  }
  json def;
  if (!findDefinition(argv[1], argv[2], def) || !def.contains("size") || !def.contains("layers")) {
    std::fprintf(stderr, "dustline_icon: no sprite '%s' in %s\n", argv[2], argv[1]);
    return 1;
  }
  for (int i = 4; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "dustline_icon: bad size '%s'\n", argv[i]);
      return 2;
    }
    std::string dim = std::to_string(size) + "x" + std::to_string(size);
    if (!savePng(dl::rasterize(dl::scaledSprite(def, size), argv[2]),
                 fs::path(argv[3]) / dim / "apps" / "dustline.png"))
      return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {  // a sprite definition the drawing cannot read
    std::fprintf(stderr, "dustline_icon: %s\n", e.what());
    return 1;
  }
}
