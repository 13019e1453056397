#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AtlasPage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

// Where a picture sits: a rectangle of a texture, most often a shared page.
struct TexRegion {
  SDL_Texture* tex = nullptr;
  int x = 0, y = 0, w = 0, h = 0;  // the picture's own pixels, without the border
  int texW = 0, texH = 0;
  bool shared = false;  // on a page, inside a border copied from its edge
};

// The textures of the sprites: small ones share a few large pages, so that runs of quads from one
// page go out as one call; large ones keep a texture of their own.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(SDL_Renderer* r, bool pages = true);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // The picture under the name, put on a page (or into a texture) now if it is not yet, or again
  // when it changed. Null for an unknown sprite.
  const TexRegion* find(const std::string& name);
  // The format every sprite texture has, which a copy made to stand in for one must share.
  uint32_t format() const { return format_; }
  int pages() const { return static_cast<int>(pages_.size()); }
  // Gives back what pictures no longer in the library held (a closed backdrop's frame): a texture
  // of a picture's own is kept for the next picture of its size.
  void collect();
  // Makes ahead a texture of its own for the next picture of this size, unless one is kept.
  void spare(int w, int h);
  int spares() const { return static_cast<int>(spares_.size()); }

  static constexpr int kPageSize = 2048;  // a power of two: page coordinates are exact in float
  static constexpr int kPad = 2;
  static constexpr int kLargest = 1024;  // pictures larger on either side get their own texture

 private:
  struct Page {
    SDL_Texture* tex;
    AtlasPage layout;
  };
  struct Entry {
    TexRegion region;
    unsigned revision = 0;
    bool own = false;  // the texture is this picture's alone
  };
  TexRegion upload(const RgbaImage& img, Entry* old);
  bool onPage(const RgbaImage& img, TexRegion& out);
  SDL_Texture* texture(int w, int h);  // a kept spare of that size, else a new one
  SDL_Texture* make(int w, int h);
  void write(SDL_Texture* tex, int x, int y, const RgbaImage& img);

  SDL_Renderer* r_;
  bool usePages_;
  uint32_t format_;
  std::vector<Page> pages_;
  std::map<std::string, Entry> entries_;
  struct Spare {
    int w, h;
    SDL_Texture* tex;
  };
  std::vector<Spare> spares_;
};

}  // namespace dl
