/*
 * Emits particles in bursts and at a steady rate, then moves and ages them each tick until their
 * life runs out. play() starts the clock and the first burst; tick() adds the stream, ends or
 * loops the emission, and drops dead particles. Stopping ends only the emission, so live particles
 * finish. Each change of state ends in settle(), which decides whether the effect rests.
 */
#include "platform/core/ParticleEffect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace dl {

std::unique_ptr<Component> ParticleEffect::clone() const {
  auto c = std::make_unique<ParticleEffect>(*this);
  c->particles_.clear();
  c->emitting_ = false;
  c->settle();
  return c;
}

bool ParticleEffect::assign(const Component& src) {
  *this = static_cast<const ParticleEffect&>(src);
  // No settle() here: for a pooled copy, ObjectPool::restore() sets the resting state from
  // restsAsCopy().
  particles_.clear();
  emitting_ = false;
  return true;
}

void ParticleEffect::load(const nlohmann::json& j) {
  sprite = j.value("sprite", sprite);
  burst = j.value("burst", burst);
  rate = j.value("rate", rate);
  duration = j.value("duration", duration);
  loop = j.value("loop", loop);
  playOnAwake = j.value("playOnAwake", playOnAwake);
  local = j.value("local", local);
  // Reads a two-element array: "life": [0.2, 0.6] sets lifeMin and lifeMax. An absent key leaves
  // both as they were.
  auto range = [&](const char* k, float& lo, float& hi) {
    if (j.contains(k)) {
      lo = j[k].at(0).get<float>();
      hi = j[k].at(1).get<float>();
    }
  };
  range("life", lifeMin, lifeMax);
  range("speed", speedMin, speedMax);
  range("angle", angleMin, angleMax);
  range("size", sizeMin, sizeMax);
  endSize = j.value("endSize", endSize);
  if (j.contains("color")) startColor = j["color"].get<Color>();
  if (j.contains("endColor")) endColor = j["endColor"].get<Color>();
  if (j.contains("gravity")) gravity = j["gravity"].get<Vec2>();
  order = j.value("order", order);
}

void ParticleEffect::report(nlohmann::json& j) const {
  j["particles"] = {{"playing", isPlaying()}, {"alive", particles_.size()}};
}

void ParticleEffect::play() {
  emitting_ = true;
  elapsed_ = 0;
  carry_ = 0;
  emit(burst);
  settle();
}

void ParticleEffect::stop() {
  emitting_ = false;
  settle();
}

void ParticleEffect::emit(int n) {
  Random& r = Engine::get().random();
  Vec2 origin = local ? Vec2() : obj().position();
  // A burst grows the list once, not once per doubling.
  if (particles_.capacity() < particles_.size() + static_cast<size_t>(std::max(n, 0)))
    particles_.reserve(std::max(particles_.size() + static_cast<size_t>(n), 2 * particles_.capacity()));
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.pos = origin;
    // Adding the object's rotation turns the whole spray with it.
    float ang = r.range(angleMin, angleMax) + obj().rotation();
    p.vel = rotate(Vec2(r.range(speedMin, speedMax), 0), ang);
    p.life = r.range(lifeMin, lifeMax);
    p.size = r.range(sizeMin, sizeMax);
    p.spin = r.range(-180.0f, 180.0f);
    particles_.push_back(p);
  }
}

void ParticleEffect::tick(float dt) {
  if (emitting_) {
    elapsed_ += dt;
    // The fraction carries over: at rate 30 and 60 ticks a second, each tick adds 0.5, so every
    // second tick emits one.
    carry_ += rate * dt;
    int n = static_cast<int>(carry_);
    carry_ -= n;
    if (n > 0) emit(n);
    if (elapsed_ >= duration) {
      if (loop) {
        elapsed_ = 0;
        // Only a pure burst repeats; a looping effect with a rate bursts once, on play.
        if (burst > 0 && rate == 0) emit(burst);
      } else emitting_ = false;
    }
  }
  // Particles emitted this tick are moved and aged here as well.
  for (auto& p : particles_) {
    p.age += dt;
    p.vel += gravity * dt;
    p.pos += p.vel * dt;
    p.rot += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  settle();
}

}  // namespace dl
