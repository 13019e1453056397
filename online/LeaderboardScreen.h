#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"
#include "platform/net/Services.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

// The game's own leaderboard screen over the main menu: the top ten of the total score, and the
// player's own rank and score below them.
class LeaderboardScreen : public dl::BehaviourOf<LeaderboardScreen> {
 public:
  static constexpr const char* kKind = "LeaderboardScreen";
  static inline LeaderboardScreen* g = nullptr;

  dl::GameObject* box = nullptr;
  dl::Text* status = nullptr;
  std::vector<dl::GameObject*> lines;
  std::vector<dl::Image*> bands;  // the own line stands out
  std::vector<dl::Image*> chips;  // gold, silver and bronze for the first three places
  std::vector<dl::Text*> places;
  std::vector<dl::Text*> names;
  std::vector<dl::Text*> scores;
  dl::Text* own_rank = nullptr;
  dl::Text* own_score = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;
  bool onBack() override;

  void open();
  void closeLeaderboard();

  static void registerOps();

 private:
  void show(bool ok, const dl::LeaderboardPage& page);
  dl::Current<LeaderboardScreen> current_{g};
};
