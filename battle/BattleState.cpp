/*
 * Searches and edits a battle's gun list, a vector of site names and handles in build order.
 */
#include "battle/BattleState.h"

#include <algorithm>

#include "units/Gun.h"

Gun* BattleState::gunAt(const std::string& site) const {
  for (auto& [name, g] : at_guns)
    if (name == site) return g.get();
  return nullptr;
}

void BattleState::placeGun(const std::string& site, Gun* g) {
  // Erasing first keeps one entry a site and moves a rebuilt gun to the end of the order.
  forgetGun(site);
  at_guns.emplace_back(site, g);
}

void BattleState::forgetGun(const std::string& site) {
  std::erase_if(at_guns, [&](auto& e) { return e.first == site; });
}
