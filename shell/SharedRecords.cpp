#include "shell/SharedRecords.h"

#include <algorithm>

#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

void SharedRecords::fillItems() {
  const auto& keys = GlobalData::itemKeys();
  idata[GlobalData::TALOS] = true;
  for (size_t i = 1; i < keys.size(); ++i) idata[keys[i]] = PlayerRecord::item(keys[i]);
}

void SharedRecords::loadShared() {
  refiller_loading_time = PlayerRecord::rrt();
  megabooster_loading_time = PlayerRecord::brt();
  current_max = PlayerRecord::bid();
  init_gamepoints = PlayerRecord::intgp();
  fillItems();
}

std::array<dl::AudioPlayer*, 9> SharedRecords::replies() const { return {r11, r12, r13, r21, r22, r23, r51, r52, r53}; }

std::array<dl::AudioPlayer*, 13> SharedRecords::effectPlayers() const {
  std::array<dl::AudioPlayer*, 13> out{bclick, tick, wclick, msg_letter};
  const auto r = replies();
  std::copy(r.begin(), r.end(), out.begin() + 4);
  return out;
}

bool SharedRecords::unlocked(const std::string& key) const {
  auto it = idata.find(key);
  return it != idata.end() && it->second;
}
