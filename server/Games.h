#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "server/Clock.h"
#include "server/Database.h"
#include "server/GameSettings.h"
#include "server/Reply.h"
#include "server/User.h"

// The games service: each player's achievement steps and unlocks, and the leaderboards, which
// keep every player's best score.
class Games {
 public:
  static constexpr int kTopRows = 10;

  Games(Database& db, Clock clock, GameSettings settings);

  Reply achievements(const User& user);
  Reply increment(const User& user, const std::string& id, const nlohmann::json& body);
  Reply unlock(const User& user, const std::string& id);
  // {"requestId", "increments": [{"id", "steps"}, ...]}: every step applied in one transaction, in
  // order, answering each increment as increment does, in an array. A request id this player sent
  // within the last day is answered as it was then, without applying anything again.
  Reply batchIncrement(const User& user, const nlohmann::json& body);
  static constexpr std::size_t kMaxRequestId = 64, kMaxIncrements = 100;
  static constexpr std::int64_t kRequestIdSeconds = 24 * 3600;
  Reply submitScore(const User& user, const std::string& board, const nlohmann::json& body);
  // The player's own entry with its rank (or null), and the top ten.
  Reply scores(const User& user, const std::string& board);

 private:
  Reply advance(const User& user, const GameSettings::Achievement& a, std::int64_t steps);
  std::string outOfRange(Database& db, const GameSettings::Leaderboard& b, const User& user, std::int64_t wanted) const;
  // Inside a write: the steps added, the answer as increment gives it.
  nlohmann::json advanceIn(Database& db, const User& user, const GameSettings::Achievement& a, std::int64_t steps);
  static void logUnlocks(const User& user, const nlohmann::json& replies);
  nlohmann::json ownEntry(Database& db, const User& user, const std::string& board) const;

  Database& db_;
  Clock clock_;
  GameSettings settings_;
};
