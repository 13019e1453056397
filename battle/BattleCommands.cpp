#include "battle/BattleCommands.h"

#include <nlohmann/json.hpp>

#include "battle/MissionController.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Script.h"

namespace {
std::string battle(dl::Script& s, const dl::Script::Args&, const std::string&) {
  MissionController* m = MissionController::g;
  if (!m || m->obj().scene() != &s.engine().scene())
    return "no battle in scene " + std::to_string(s.engine().sceneId());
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
  s.print(j.dump());
  return "";
}
}  // namespace

void registerBattleCommands() { dl::Script::addCommand("battle", battle); }
