/*
 * Shares one fixed list of item keys, handed out by reference.
 */
#include "shell/GlobalData.h"

const std::array<const char*, 8>& GlobalData::itemKeys() {
  static const std::array<const char*, 8> keys = {TALOS, BORS, SOLO, ZAT, BLOB, GUNPAD, BOOSTER, OILCOMPONENT};
  return keys;
}
