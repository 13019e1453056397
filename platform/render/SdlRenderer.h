#pragma once
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Fonts.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/StretchCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

class Component;
class Engine;
class GameObject;
class Visual;
class Text;
class ParticleEffect;

// Draws the engine's scenes with an SDL renderer: the window's, or a software one over a
// surface for screenshots.
class SdlRenderer {
 public:
  // `pages` false gives every sprite a texture of its own and draws each quad as given, also
  // what a backdrop hides: the reference the shared pages are checked against.
  explicit SdlRenderer(SDL_Renderer* r, bool pages = true);
  ~SdlRenderer();
  // Everything before `stopAt` in draw order; all of it when null.
  void draw(Engine& e, const Component* stopAt = nullptr);
  // Geometry submissions of the last frame drawn.
  int drawCalls() const { return calls_; }
  // Quads of the last frame that lay at least partly on the picture.
  int quadsShown() const { return quads_; }
  // Makes the sprite's texture now (it is made on first use otherwise); null for an unknown one.
  SDL_Texture* sprite(const std::string& name);
  // Makes, until `until`, the textures that drawing the current scene would make on first use:
  // its sprites' (those already drawn) and its labels'. True once none is left to make.
  bool prepare(Engine& e, std::chrono::steady_clock::time_point until);
  // Sets the labels from `next` on, until `until`, as drawing them at the authored size would;
  // gives the index of the first left.
  size_t prepareLabels(const std::vector<Text>& labels, size_t next, std::chrono::steady_clock::time_point until);
  // Makes ahead the texture the next picture of this size will take (a backdrop's frame).
  void spareTexture(int w, int h) { atlas_.spare(w, h); }

 private:
  SDL_Texture* label(const Text& t, float k, int& w, int& h);
  void drawVisual(Engine& e, const GameObject& o, const Visual& v);
  void drawText(Engine& e, const GameObject& o, const Text& t);
  static float labelScale(const GameObject& o);
  void drawParticles(Engine& e, const GameObject& o, const ParticleEffect& p);
  void quad(const TexRegion* t, const std::array<Vec2, 4>& pts, float u0, float u1, float v0, float v1, Color c);
  bool stretched(const std::string& name, const TexRegion& t, const std::array<Vec2, 4>& p, float u0, float u1,
                 float v0, float v1, Color c);
  void radial(const TexRegion* t, Engine& e, const GameObject& o, Vec2 size, float fill, Color c);
  Vec2 texel(const TexRegion* t, float u, float v) const;
  static bool offScreen(const std::array<Vec2, 4>& pts);
  void clipFor(const Engine& e, const GameObject& o);
  bool hidesBelow(Engine& e, const GameObject& o, const Visual& v);
  bool opaque(Engine& e, const std::string& sprite);
  // Geometry in a row with one texture goes out as one call; anything that would change how the
  // next piece is drawn (another texture, the clip) sends what has gathered first.
  struct Batch;
  void submit(SDL_Texture* tex, const void* verts, int nVerts, const int* idx, int nIdx);
  void flush();

  SDL_Renderer* r_;
  Fonts fonts_;
  SpriteAtlas atlas_;
  StretchCache stretch_;
  // SDL's software renderer samples whole texels: page coordinates are given as whole texels too.
  bool software_ = false;
  bool pages_;
  int quads_ = 0;
  int outW_ = 0, outH_ = 0;
  bool plainOutput_ = false;  // unscaled and at the origin, where the stretch copies apply
  bool clipped_ = false;
  std::array<int, 4> clip_{};
  std::unique_ptr<Batch> batch_;
  std::map<std::tuple<int, int, int, std::string>, std::tuple<SDL_Texture*, int, int, long>> labels_;
  std::map<std::string, std::pair<unsigned, bool>> opaque_;  // by sprite: its revision, every pixel opaque
  long frame_ = 0;
  int calls_ = 0;
  const void* scene_ = nullptr;  // the scene last drawn
};

}  // namespace dl
