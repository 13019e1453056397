#include "shell/GlobalData.h"

#include "shell/PlayerRecord.h"

bool GlobalData::authentic() {
  auto& games = dl::Services::get().games;
  return games && games->isAuthenticated();
}

const std::array<const char*, 8>& GlobalData::itemKeys() {
  static const std::array<const char*, 8> keys = {TALOS, BORS, SOLO, ZAT, BLOB, GUNPAD, BOOSTER, OILCOMPONENT};
  return keys;
}

void GlobalData::fillItems() {
  idata[TALOS] = true;
  for (size_t i = 1; i < itemKeys().size(); ++i) idata[itemKeys()[i]] = PlayerRecord::item(itemKeys()[i]);
}

void GlobalData::loadShared() {
  refiller_loading_time = PlayerRecord::rrt();
  megabooster_loading_time = PlayerRecord::brt();
  current_max = PlayerRecord::bid();
  init_gamepoints = PlayerRecord::intgp();
  fillItems();
}
