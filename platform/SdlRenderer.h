#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/Fonts.h"
#include "platform/Math.h"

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
  explicit SdlRenderer(SDL_Renderer* r);
  ~SdlRenderer();
  // Everything before `stopAt` in draw order; all of it when null.
  void draw(Engine& e, const Component* stopAt = nullptr);
  // Geometry submissions of the last frame drawn.
  int drawCalls() const { return calls_; }

 private:
  struct Quad {
    std::array<Vec2, 4> corners;  // screen points: top left, top right, bottom right, bottom left
  };
  SDL_Texture* sprite(const std::string& name);
  SDL_Texture* label(const Text& t, float k, int& w, int& h);
  void drawVisual(Engine& e, const GameObject& o, const Visual& v);
  void drawText(Engine& e, const GameObject& o, const Text& t);
  void drawParticles(Engine& e, const GameObject& o, const ParticleEffect& p);
  void quad(SDL_Texture* tex, const std::array<Vec2, 4>& pts, float u0, float u1, float v0, float v1, Color c);
  void radial(SDL_Texture* tex, Engine& e, const GameObject& o, Vec2 size, float fill, Color c);
  void clipFor(const Engine& e, const GameObject& o);
  // Geometry in a row with one texture goes out as one call; anything that would change how the
  // next piece is drawn (another texture, the clip) sends what has gathered first.
  struct Batch;
  void submit(SDL_Texture* tex, const void* verts, int nVerts, const int* idx, int nIdx);
  void flush();

  SDL_Renderer* r_;
  Fonts fonts_;
  // Each texture with the revision of the picture it was made from.
  std::map<std::string, std::pair<SDL_Texture*, unsigned>> sprites_;
  bool clipped_ = false;
  std::array<int, 4> clip_{};
  std::unique_ptr<Batch> batch_;
  std::map<std::tuple<int, int, int, std::string>, std::tuple<SDL_Texture*, int, int, long>> labels_;
  long frame_ = 0;
  int calls_ = 0;
};

}  // namespace dl
