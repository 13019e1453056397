#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The achievements and leaderboards that the games service keeps, read from games.json.
struct GameSettings {
  struct Achievement {
    std::string id, title, description;
    std::int64_t steps = 0;  // the step total of an incremental one; 0 for a plain one
  };
  // A board of running totals that only battles feed: a submission may raise the player's entry
  // by at most one battle's worth, and not again sooner than a battle can be played. 0: no bound.
  struct Leaderboard {
    std::string id, title;
    std::int64_t maxBattleScore = 0;    // the most one battle can add
    std::int64_t minBattleSeconds = 0;  // the least time between two raises
  };

  std::vector<Achievement> achievements;
  std::vector<Leaderboard> leaderboards;

  // Throws with a readable reason when the file is missing or malformed.
  static GameSettings load(const std::string& file);
  const Achievement* achievement(const std::string& id) const;
  const Leaderboard* leaderboard(const std::string& id) const;
};
