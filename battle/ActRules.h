#pragma once

// How a battle changes a unit's template as it spawns: the night act doubles its health, a
// shield makes it tenfold. The help's enemy page shows the same figures.
struct ActRules {
  static constexpr int kNightHealth = 2;
  static constexpr int kShieldHealth = 10;
};
