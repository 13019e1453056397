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
  struct Leaderboard {
    std::string id, title;
  };

  std::vector<Achievement> achievements;
  std::vector<Leaderboard> leaderboards;

  // Throws with a readable reason when the file is missing or malformed.
  static GameSettings load(const std::string& file);
  const Achievement* achievement(const std::string& id) const;
  const Leaderboard* leaderboard(const std::string& id) const;
};
