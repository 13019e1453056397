#pragma once
#include "platform/core/Behaviour.h"
#include "units/Battlefield.h"

// One option of the ring around a selected gun: 1 sell, 2 refill, 3 boost.
class SpriteClick : public dl::BehaviourOf<SpriteClick>, public OnField {
 public:
  static constexpr const char* kKind = "SpriteClick";
  int bid = 0;
  void describe(dl::Fields& f) override { f.val("bid", bid); }
  void onTap() override;
};
