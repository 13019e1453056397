#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

struct TexRegion;

// SDL's software renderer stretches a quad that runs over the target's edge into a picture of the
// quad's whole size first, every frame (the map under a zoomed camera: four million pixels). This
// keeps that picture from one frame to the next, made by the same stretch, so that the quad goes
// out unscaled and shows the very same pixels.
class StretchCache {
 public:
  StretchCache(SDL_Renderer* r, uint32_t format);
  ~StretchCache();
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;

  // The part (sx, sy, sw, sh) of the sprite's picture stretched to w x h; null the first frame it
  // is asked for, so that a size that changes every frame (a zoom) costs nothing extra.
  SDL_Texture* get(const std::string& sprite, const TexRegion& from, int sx, int sy, int sw, int sh, int w, int h);
  // Gives back the pictures not asked for in this frame.
  void endFrame();

 private:
  using Key = std::tuple<std::string, unsigned, int, int, int, int, int, int>;
  struct Entry {
    SDL_Texture* tex = nullptr;
    long used = 0;
  };
  SDL_Texture* make(const std::string& sprite, const TexRegion& from, int sx, int sy, int sw, int sh, int w, int h);

  SDL_Renderer* r_;
  uint32_t format_;
  long frame_ = 1;
  std::map<Key, Entry> entries_;
};

}  // namespace dl
