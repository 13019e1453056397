#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Text.h"
#include "platform/Visual.h"

// The login scene's controller: the terms of the first start, then on to the main menu.
// Instances elsewhere carry the sign-in button and its status line.
class PlayGame : public dl::BehaviourOf<PlayGame> {
 public:
  static constexpr const char* kKind = "PlayGame";

  dl::Text* stat = nullptr;
  dl::Text* signup_stat = nullptr;
  dl::Text* inout_text = nullptr;
  dl::Image* inout_back = nullptr;
  bool tcok = false;
  dl::Image* tik = nullptr;
  bool log_user = false;
  dl::GameObject* privacy_policy = nullptr;
  dl::GameObject* offline = nullptr;
  bool in_trig = false;
  int fr = 0;
  std::string msg;
  std::string em;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void checkTC();
  void gotoTC();
  void continueToGame();

  // Reports to the games service; the completions do nothing.
  static void incrementalAchivements(const std::string& id, int steps);
  static void unlockAchivement(const std::string& id);
  static void AddScoreToLeadboard(const std::string& lbid, long long score);

  static void registerOps();
};
