#pragma once
#include <array>

// The shared records live in the game's context (ctx().shared()); most who name an item key use it.
#include "shell/GameContext.h"

// The game's constant names. Never instantiated.
class GlobalData {
 public:
  // Item keys: the buyable items' display names, which key the save's purchase flags.
  static constexpr const char* TALOS = "TALOS";
  static constexpr const char* BORS = "BORS";
  static constexpr const char* SOLO = "SOLO";
  static constexpr const char* ZAT = "ZAT";
  static constexpr const char* BLOB = "BLOB";
  static constexpr const char* GUNPAD = "GUN PAD";
  static constexpr const char* BOOSTER = "BOOSTER";
  static constexpr const char* OILCOMPONENT = "OIL COMPONENT";
  static constexpr const char* REFILLALL = "MEGA REFILLER";
  static constexpr const char* MEGABOOSTER = "MEGA BOOSTER";

  // The item keys that are saved as purchase flags, in the order the map is filled.
  static const std::array<const char*, 8>& itemKeys();
};

// A plain class of the save with no fields and no operations.
class PlayerData {};
