#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "units/Battlefield.h"
#include "units/Gun.h"

namespace dl {
class ParticleEffect;
class SpriteRenderer;
}  // namespace dl

// A build site: a pad to build on, or a bare site that shows nothing until a pad is bought for
// it. What a tap does is the battle's to say, by what its build panel has picked.
class Tile : public dl::BehaviourOf<Tile>, public OnField {
 public:
  static constexpr const char* kKind = "Tile";

  dl::SpriteRenderer* pad = nullptr;
  dl::ParticleEffect* drop = nullptr;
  std::string n;
  dl::Handle<Gun> gun;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onTap() override;

  // The site is offered for purchase: shown with the translucent "spots" colour.
  bool offered() const;
  bool hasPad() const;
  // The side the ring asks for: +1 (above the site) for sites numbered 104 and up, else -1; the
  // ring takes the other side where this one would put an option off screen or under a control.
  int ringSide() const;

 private:
  int sec = 0;
};
