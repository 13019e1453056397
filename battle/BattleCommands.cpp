/*
 * Prints the state of the running battle as single JSON lines for scripts. Every command first
 * asks running() for the battle; without one it prints nothing and returns the error text. The
 * commands only read, so using them between frames does not change the course of play.
 */
#include "battle/BattleCommands.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/script/Script.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"

// The JSON object sorts its keys by name, so the order of the assignments below does not show in
// the text.
std::string battleLine(const MissionController& mc) {
  const MissionController* m = &mc;
  nlohmann::json j;
  j["gp"] = m->session.gp;
  j["coins"] = m->session.coins;
  j["life"] = m->session.life;
  // Raised as a phase starts, so it reads 1 during the first phase and equals phases during the
  // last.
  j["level"] = m->session.level;
  j["phases"] = m->session.ml.size();
  j["ongoing"] = m->session.ongoing;
  j["continuing"] = m->session.continuing;
  j["finish"] = m->session.finish;
  j["pause"] = m->session.pause;
  j["auto"] = m->session.autoPlay;
  j["gspeed"] = m->session.gspeed;
  j["q_sec"] = m->session.q_sec;
  j["enemies"] = m->liveEnemies();
  j["guns"] = m->session.at_guns.size();
  j["bat_score"] = m->session.bat_score;
  j["bat_ekill"] = m->session.bat_ekill;
  j["advice"] = m->result.advice;
  return j.dump();
}

namespace {
MissionController* running(dl::Script& s, std::string& error) {
  MissionController* m = MissionController::in(dl::Engine::get().scene());
  // The controller is looked up through the global engine, so its scene is compared with that of
  // the script's own engine before it is accepted. The error is set only on failure, which lets
  // callers return it unchanged.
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
  if (m) s.print(m->leaks.report.toJson());
  return error;
}
// The built guns in the order they were built: where, which, how they choose, their oil and the
// upgrade levels they were built with (-1: none bought).
std::string guns(dl::Script& s, const dl::Script::Args&, const std::string&) {
  std::string error;
  MissionController* m = running(s, error);
  if (!m) return error;
  nlohmann::json all = nlohmann::json::array();
  for (const auto& [site, h] : m->session.at_guns) {
    const Gun* g = h.get();
    // A site whose gun is gone is left out of the list.
    if (!g) continue;
    // Starts as null and becomes an object with the first key.
    nlohmann::json level;
    for (const char* stat : {"damage", "speed", "range", "rate"})
      level[stat] = GunUpdateDetails::storedLevel(g->gid, stat);
    // Fuel is rounded to three decimals to keep the text short and steady: 0.12345 becomes 123.45,
    // then 123, then 0.123.
    all.push_back({{"site", site},
                   {"kind", GunUpdateDetails::nameOf(g->gid)},
                   {"targeting", Targeting::name(g->targeting)},
                   {"fuel", std::round(static_cast<double>(g->oil()) * 1000) / 1000},
                   {"level", level}});
  }
  // With no guns built this prints an empty array, not an error.
  s.print(all.dump());
  return error;
}
}  // namespace

void registerBattleCommands() {
  dl::Script::addCommand("battle", battle);
  dl::Script::addCommand("leaks", leaks);
  dl::Script::addCommand("guns", guns);
}
