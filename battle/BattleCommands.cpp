#include "battle/BattleCommands.h"

#include <nlohmann/json.hpp>

#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/script/Script.h"

std::string battleLine(const MissionController& mc) {
  const MissionController* m = &mc;
  nlohmann::json j;
  j["gp"] = m->gp;
  j["coins"] = m->coins;
  j["life"] = m->life;
  j["level"] = m->level;
  j["phases"] = m->ml.size();
  j["ongoing"] = m->ongoing;
  j["continuing"] = m->continuing;
  j["finish"] = m->finish;
  j["pause"] = m->pause;
  j["auto"] = m->autoPlay;
  j["gspeed"] = m->gspeed;
  j["q_sec"] = m->q_sec;
  j["enemies"] = m->liveEnemies();
  j["guns"] = m->at_guns.size();
  j["bat_score"] = m->bat_score;
  j["bat_ekill"] = m->bat_ekill;
  j["advice"] = m->advice;
  return j.dump();
}

namespace {
MissionController* running(dl::Script& s, std::string& error) {
  MissionController* m = MissionController::g;
  if (m && m->obj().scene() == &s.engine().scene()) return m;
  error = "no battle in scene " + std::to_string(s.engine().sceneId());
  return nullptr;
}

std::string battle(dl::Script& s, const dl::Script::Args&, const std::string&) {
  std::string error;
  MissionController* m = running(s, error);
  if (m) s.print(battleLine(*m));
  return error;
}

std::string leaks(dl::Script& s, const dl::Script::Args&, const std::string&) {
  std::string error;
  MissionController* m = running(s, error);
  if (m) s.print(m->leakReport().toJson());
  return error;
}
}  // namespace

void registerBattleCommands() {
  dl::Script::addCommand("battle", battle);
  dl::Script::addCommand("leaks", leaks);
}
