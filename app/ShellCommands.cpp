#include "app/ShellCommands.h"

#include "platform/Script.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {

bool slotNumber(const std::string& s, int lo, int hi, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size() && out >= lo && out <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

// What a mission button does, without the screen: for tests and development.
std::string enterMission(dl::Script&, const dl::Script::Args& a, const std::string&) {
  int act = 0, slot = 0;
  if (a.size() < 3 || !slotNumber(a[1], 1, 2, act) || !slotNumber(a[2], 1, 12, slot))
    return "enter-mission needs ACT (1 or 2) and SLOT (1-12)";
  GlobalData::loadShared();
  GlobalData::act = act;
  GlobalData::mis = slot + 12 * act - 12;
  SLoader::Load(act == 1 ? SID::Act1 : SID::Act2);
  return "";
}

}  // namespace

void registerShellCommands() { dl::Script::addCommand("enter-mission", enterMission, true); }
