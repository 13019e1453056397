#pragma once
#include "battle/Advice.h"

class MissionController;

// What the advice reads of an ended battle and of the player's record.
class AdviceFacts {
 public:
  static Advice::Facts of(const MissionController& m);
  // The cheapest next upgrade level of gun `gid`, from its upgrade tables and stored levels.
  static Advice::Upgrade cheapestUpgrade(int gid);
};
