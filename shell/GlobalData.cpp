/*
 * Copies settings and purchase flags from the save into static fields and groups the sound players
 * into arrays. The fields are copies, so a later change in the save shows only after they are
 * filled again.
 */
#include "shell/GlobalData.h"

#include <algorithm>

#include "shell/PlayerRecord.h"

bool GlobalData::authentic() {
  // With no games service the answer is false.
  auto& games = dl::Services::get().games;
  return games && games->isAuthenticated();
}

const std::array<const char*, 8>& GlobalData::itemKeys() {
  static const std::array<const char*, 8> keys = {TALOS, BORS, SOLO, ZAT, BLOB, GUNPAD, BOOSTER, OILCOMPONENT};
  return keys;
}

void GlobalData::fillItems() {
  idata[TALOS] = true;
  // Starts at 1 because slot 0 is TALOS, already set without asking the save.
  for (size_t i = 1; i < itemKeys().size(); ++i) idata[itemKeys()[i]] = PlayerRecord::item(itemKeys()[i]);
}

void GlobalData::loadShared() {
  refiller_loading_time = PlayerRecord::rrt();
  megabooster_loading_time = PlayerRecord::brt();
  current_max = PlayerRecord::bid();
  init_gamepoints = PlayerRecord::intgp();
  fillItems();
}

std::array<dl::AudioPlayer*, 9> GlobalData::replies() { return {r11, r12, r13, r21, r22, r23, r51, r52, r53}; }

std::array<dl::AudioPlayer*, 13> GlobalData::effectPlayers() {
  std::array<dl::AudioPlayer*, 13> out{bclick, tick, wclick, msg_letter};
  const auto r = replies();
  // The replies follow the four interface sounds: 4 + 9 fills all 13 slots.
  std::copy(r.begin(), r.end(), out.begin() + 4);
  return out;
}

bool GlobalData::unlocked(const std::string& key) {
  auto it = idata.find(key);
  return it != idata.end() && it->second;
}
