/*
 * Loads the games file into two lists and finds their entries by id. load stops at the first bad
 * entry, so a caller gets complete settings or an exception. The lookups return pointers into the
 * vectors, which stay good only while those vectors are left unchanged.
 */
#include "server/GameSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

using nlohmann::json;

GameSettings GameSettings::load(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  // With exceptions off, broken syntax gives a discarded value, which is no object and so fails
  // the next check.
  const json doc = json::parse(in, nullptr, false);
  // Also makes sure both keys exist, which the [] lookups on the const document below rely on.
  if (!doc.is_object() || !doc.value("achievements", json()).is_array() ||
      !doc.value("leaderboards", json()).is_array())
    throw std::runtime_error(file + ": expected an object with \"achievements\" and \"leaderboards\" lists");
  GameSettings settings;
  // One set serves both lists, so an achievement and a leaderboard cannot share an id.
  std::set<std::string> ids;
  auto fresh = [&](const std::string& id) {
    if (id.empty() || !ids.insert(id).second)
      throw std::runtime_error(file + ": missing or repeated id \"" + id + "\"");
    return id;
  };
  // at() throws on a missing key and get() on a wrong type; both are rethrown with the file's
  // name.
  try {
    for (const auto& a : doc["achievements"]) {
      Achievement entry{fresh(a.at("id").get<std::string>()), a.at("title").get<std::string>(),
                        a.at("description").get<std::string>(), a.value("steps", std::int64_t{0})};
      if (entry.steps < 0) throw std::runtime_error(file + ": negative step total for " + entry.id);
      settings.achievements.push_back(std::move(entry));
    }
    for (const auto& b : doc["leaderboards"]) {
      Leaderboard board{fresh(b.at("id").get<std::string>()), b.at("title").get<std::string>(),
                        b.value("max_battle_score", std::int64_t{0}), b.value("min_battle_seconds", std::int64_t{0})};
      if (board.maxBattleScore < 0 || board.minBattleSeconds < 0)
        throw std::runtime_error(file + ": negative battle bound for " + board.id);
      settings.leaderboards.push_back(std::move(board));
    }
  } catch (const json::exception& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
  return settings;
}

const GameSettings::Achievement* GameSettings::achievement(const std::string& id) const {
  for (const auto& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

const GameSettings::Leaderboard* GameSettings::leaderboard(const std::string& id) const {
  for (const auto& b : leaderboards)
    if (b.id == id) return &b;
  return nullptr;
}
