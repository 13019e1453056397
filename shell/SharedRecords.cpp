/*
 * Copies bought settings and items from the save into plain fields, and gathers the shared sound
 * players into arrays of fixed order. The copies do not follow later writes to the save by
 * themselves.
 */
#include "shell/SharedRecords.h"

#include <algorithm>

#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

void SharedRecords::fillItems() {
  const auto& keys = GlobalData::itemKeys();
  idata[GlobalData::TALOS] = true;
  // Relies on TALOS being first in itemKeys(): another item in slot 0 would be left out of the map
  // and read as not bought.
  for (size_t i = 1; i < keys.size(); ++i) idata[keys[i]] = PlayerRecord::Bank::item(keys[i]);
}

void SharedRecords::loadShared() {
  refiller_loading_time = PlayerRecord::Bank::rrt();
  megabooster_loading_time = PlayerRecord::Bank::brt();
  current_max = PlayerRecord::Bank::bid();
  init_gamepoints = PlayerRecord::Bank::intgp();
  fillItems();
}

std::array<dl::AudioPlayer*, 9> SharedRecords::replies() const {
  return {shortReplyRoger,      shortReplyOkay,   shortReplyUhHuh,      mediumReplyWillDo, mediumReplyOnIt,
          mediumReplyRightAway, longReplyOnMyWay, longReplyLeaveItToMe, longReplyYesSir};
}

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
