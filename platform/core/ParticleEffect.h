#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace dl {

// Bursts and streams of small sprites (explosions, smoke, dust), simulated in world space.
class ParticleEffect : public Component {
 public:
  static constexpr const char* kKind = "ParticleEffect";
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 0.1f, spin = 0, rot = 0;
  };

  std::string sprite = "circle";
  int burst = 20;  // particles emitted at once on play
  float rate = 0;  // particles per second while playing
  float duration = 0.5f;
  bool loop = false;
  bool playOnAwake = false;
  bool local = false;  // particles follow the object (a shield bubble) instead of staying behind
  float lifeMin = 0.4f, lifeMax = 0.8f;
  float speedMin = 0.5f, speedMax = 2;
  float angleMin = 0, angleMax = 360;
  float sizeMin = 0.08f, sizeMax = 0.16f, endSize = 0;
  Color startColor, endColor{1, 1, 1, 0};
  Vec2 gravity;
  int order = 10;

  ParticleEffect() : Component(true) {}
  std::string kind() const override { return kKind; }
  std::unique_ptr<Component> clone() const override;
  // As a clone of `src` is: idle, with none of its particles.
  bool assign(const Component& src) override;
  bool restsAsCopy() const override { return true; }
  void load(const nlohmann::json& j) override;
  void report(nlohmann::json& j) const override;

  void play();
  void stop();
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  void tick(float dt);
  void step(float dt) override { tick(dt); }
  bool steps() const override { return true; }
  // An idle effect draws nothing, so it stays out of the draw list and its sort.
  bool drawn(int& o) const override {
    o = order;
    return !particles_.empty();
  }
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void emit(int n);
  // Rests while it emits nothing and shows nothing.
  void settle() { setResting(!emitting_ && particles_.empty()); }
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float elapsed_ = 0, carry_ = 0;
};

}  // namespace dl
