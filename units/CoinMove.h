#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "units/Battlefield.h"

// One coin of a coin exchange: waits, flies to the GP label fading and shrinking, then shows its
// share of the exchange there.
class CoinMove : public dl::BehaviourOf<CoinMove>, public OnField {
 public:
  static constexpr const char* kKind = "CoinMove";
  dl::Vec2 ep;
  bool move = true;
  int st = 0;
  int count = 0;
  int extra = 0;

  void describe(dl::Fields& f) override;
  void update() override;

 private:
  float speed = 1000;
  int sec = 0;
  int str = 0;
};
