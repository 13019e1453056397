// The total-score board takes a raise of at most one battle's score, and no sooner than the
// shortest battle takes; the server's games file holds both figures, which must be what the
// game's own missions give, so that tuning a mission cannot leave the board refusing honest play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "BattleOps.h"
#include "units/Enemy.h"

namespace {
// Seconds the server's bound leaves for the way of the requests: one may take up to ten.
constexpr std::int64_t kRequestMargin = 10;
constexpr int kTicksASecond = 60;

nlohmann::json load(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The fastest of the battle's speed buttons.
int fastestSpeed() {
  int fastest = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      if (j.contains("button") && j["button"].value("op", "") == "changeSpeed")
        fastest = std::max(fastest, j["button"].value("int", 0));
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v);
    }
  };
  walk(load(std::string(DUSTLINE_TEST_ASSETS) + "/scenes/parts/battle_hud.json"));
  return fastest;
}

struct Figures {
  long long score = 0;  // every unit it spawns, killed (or through, which scores too)
  double seconds = 0;   // from the first START to the last unit's release, at `speed`
};

// What one kind pays when it dies, shielded or not: read off a unit the battle's spawner makes.
int killValue(MissionController& m, int kind, bool shielded) {
  m.spawn(kind, shielded);
  const int value = m.stage.cen.back()->vlu;
  m.stage.cen.back()->obj().setActive(false);
  return value;
}

Figures missionFigures(MissionController& m, int speed) {
  Figures f;
  long long ticks = 0;
  for (const MDetails& d : m.session.ml) {
    for (size_t i = 0; i < d.ens.size(); ++i) {
      const auto kind = std::find(m.stage.elist.begin(), m.stage.elist.end(), d.ens[i]) - m.stage.elist.begin();
      f.score +=
          static_cast<long long>(d.count[i]) * killValue(m, static_cast<int>(kind), d.powers && (*d.powers)[i] != 0);
    }
    // The phase's spawn queue as START makes it; its clock moves `speed` a tick and lets one unit
    // out a tick at most, and the next phase can start only once the last unit is gone.
    m.startMission();
    EXPECT_FALSE(m.session.cq.empty());
    const long long released =
        std::max<long long>((m.session.cq.back().due + speed - 1) / speed, static_cast<long long>(m.session.cq.size()));
    ticks += static_cast<long long>(MissionController::kLeadInSeconds * kTicksASecond) + released;
    op(m, "enComing");
    m.session.ongoing = false;
  }
  f.seconds = static_cast<double>(ticks) / kTicksASecond;
  return f;
}
}  // namespace

using LeaderboardBoundsTest = BattleFixture;

TEST_F(LeaderboardBoundsTest, TheServersBoardFiguresAreTheMissionsOwn) {
  const int speed = fastestSpeed();
  ASSERT_EQ(speed, 4);
  Figures most, shortest{0, 1e9};
  int missions = 0;
  for (int mission = 1; mission <= 24; ++mission) {
    MissionController& m = enter(mission <= 12 ? 1 : 2, mission);
    if (m.session.ml.empty()) continue;
    ++missions;
    const Figures f = missionFigures(m, speed);
    SCOPED_TRACE("mission " + std::to_string(mission));
    EXPECT_GT(f.score, 0);
    most.score = std::max(most.score, f.score);
    shortest.seconds = std::min(shortest.seconds, f.seconds);
  }
  EXPECT_EQ(missions, 24);
  const nlohmann::json games = load(DUSTLINE_CLOUD_GAMES);
  const auto& boards = games.at("leaderboards");
  const auto board = std::find_if(boards.begin(), boards.end(), [](const nlohmann::json& b) {
    return b.value("id", "") == "leaderboard_total_score";
  });
  ASSERT_NE(board, boards.end());
  EXPECT_EQ(board->value("max_battle_score", 0LL), most.score) << "the most one battle can give";
  EXPECT_EQ(board->value("min_battle_seconds", 0LL),
            static_cast<long long>(std::floor(shortest.seconds)) - kRequestMargin)
      << "the shortest battle at x" << speed << " lasts " << shortest.seconds << " s";
}
