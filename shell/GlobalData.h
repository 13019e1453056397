#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/net/Services.h"

namespace dl {
class AudioPlayer;
}
class MissionPanel;

// Process-wide state that outlives every scene switch. Never instantiated.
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

  // The chosen mission (0 for the menu's demo battle) and act: the mission pick sets them, the
  // battle reads them. The act is 1 when the process starts, 0 while the mission pick opens.
  static inline int mis = 0;
  static inline int act = 1;
  static inline MissionPanel* csdata = nullptr;
  static inline dl::AudioPlayer* tmsc = nullptr;
  static inline dl::AudioPlayer* bclick = nullptr;
  static inline dl::AudioPlayer* tick = nullptr;
  static inline dl::AudioPlayer* wclick = nullptr;
  static inline dl::AudioPlayer* msg_letter = nullptr;
  static inline dl::AudioPlayer *r11 = nullptr, *r12 = nullptr, *r13 = nullptr;
  static inline dl::AudioPlayer *r21 = nullptr, *r22 = nullptr, *r23 = nullptr;
  static inline dl::AudioPlayer *r51 = nullptr, *r52 = nullptr, *r53 = nullptr;
  static inline std::array<dl::AudioPlayer*, 9> rps{};
  static inline dl::AudioPlayer* achivement = nullptr;
  static inline std::string email;
  static inline std::map<std::string, bool> idata;
  static inline int refiller_loading_time = 0;
  static inline int megabooster_loading_time = 0;
  static inline int current_max = 0;
  static inline int init_gamepoints = 0;
  static inline std::optional<dl::CloudRef> db;

  // Whether the games service has the local player signed in; asked anew every time.
  static bool authentic();
  // Whether the item is bought (TALOS always is once the map is filled); a key the map does not
  // hold, a typo included, reads as not bought and is not added.
  static bool unlocked(const std::string& key);
  // Copies the bought settings into the mirrors and fills the unlocked-items map.
  static void loadShared();
  // The unlocked-items map from the save: TALOS always, the rest when their key reads exactly 1.
  static void fillItems();
  // The item keys that are saved as purchase flags, in the order the map is filled.
  static const std::array<const char*, 8>& itemKeys();
  // The nine builder replies in the order r11, r12, r13, r21, r22, r23, r51, r52, r53.
  static std::array<dl::AudioPlayer*, 9> replies();
  // The players the effects volume governs: click, tick, refused click, letter and the replies
  // (the achievement sound keeps its own volume). Entries may be null.
  static std::array<dl::AudioPlayer*, 13> effectPlayers();
};

// A plain class of the save with no fields and no operations.
class PlayerData {};
