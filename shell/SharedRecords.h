#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/net/Services.h"

namespace dl {
class AudioPlayer;
}

// What the screens and the battle share across scene switches: the chosen mission and act, the
// shared sound players, the signed-in e-mail and its cloud record, and the mirrors of the bought
// settings. One belongs to each game context, so it lives and dies with its engine.
class SharedRecords {
 public:
  // The chosen mission (0 for the menu's demo battle) and act: the mission pick sets them, the
  // battle reads them. The act is 1 when the game starts, 0 while the mission pick opens.
  int mis = 0;
  int act = 1;
  // The shared players, on objects kept across scene switches by the engine that made them.
  dl::AudioPlayer* tmsc = nullptr;
  dl::AudioPlayer* bclick = nullptr;
  dl::AudioPlayer* tick = nullptr;
  dl::AudioPlayer* wclick = nullptr;
  dl::AudioPlayer* msg_letter = nullptr;
  dl::AudioPlayer *shortReplyRoger = nullptr, *shortReplyOkay = nullptr, *shortReplyUhHuh = nullptr;
  dl::AudioPlayer *mediumReplyWillDo = nullptr, *mediumReplyOnIt = nullptr, *mediumReplyRightAway = nullptr;
  dl::AudioPlayer *longReplyOnMyWay = nullptr, *longReplyLeaveItToMe = nullptr, *longReplyYesSir = nullptr;
  std::array<dl::AudioPlayer*, 9> rps{};
  dl::AudioPlayer* achievement = nullptr;
  std::string email;
  std::map<std::string, bool> idata;
  int refiller_loading_time = 0;
  int megabooster_loading_time = 0;
  int current_max = 0;
  int init_gamepoints = 0;
  // The signed-in player's record in this engine's cloud database.
  std::optional<dl::CloudRef> db;

  // Whether the item is bought (TALOS always is once the map is filled); a key the map does not
  // hold, a typo included, reads as not bought and is not added.
  bool unlocked(const std::string& key) const;
  // Copies the bought settings into the mirrors and fills the unlocked-items map.
  void loadShared();
  // The unlocked-items map from the save: TALOS always, the rest when their key reads exactly 1.
  void fillItems();
  // The nine builder replies in the order shortReplyRoger, shortReplyOkay, shortReplyUhHuh, mediumReplyWillDo,
  // mediumReplyOnIt, mediumReplyRightAway, longReplyOnMyWay, longReplyLeaveItToMe, longReplyYesSir.
  std::array<dl::AudioPlayer*, 9> replies() const;
  // The players the effects volume governs: click, tick, refused click, letter and the replies
  // (the achievement sound keeps its own volume). Entries may be null.
  std::array<dl::AudioPlayer*, 13> effectPlayers() const;
};
