#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Services.h"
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
  dl::AuthUser newUser;   // the authenticated user of the sign-in under way
  nlohmann::json udata;   // the cloud record found for `em`, until fetched or replaced
  dl::Animator* fetch_panel = nullptr;
  dl::Animator* delete_panel = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void checkTC();
  void gotoTC();
  void continueToGame();

  // The cloud save of the signed-in account (PlayGameCloud.cpp).
  // Makes the device's save the record of the new account `em`, named `displayName`. After
  // starting anew (`anew`) the success also closes the fetch panel.
  void uploadAccount(const std::string& displayName, bool anew = false);
  void askToFetch();
  void closeFetchPanel();
  void closedetelePanel();
  void fetchOldData();
  void syncNewDataAsANewAccount();
  void askToDeleteAccount();
  void deleteAccount();

  // Reports to the games service; the completions do nothing.
  static void incrementalAchivements(const std::string& id, int steps);
  static void unlockAchivement(const std::string& id);
  static void AddScoreToLeadboard(const std::string& lbid, long long score);
  // The game's own screens, over the main menu; nothing without a signed-in player.
  static void ShowAchivementsUI();
  static void showAchivements() { ShowAchivementsUI(); }
  static void ShowLeaderboardUI();

  static void registerOps();

 private:
  void showSignedIn(const char* label);
  static void registerCloudOps();
};
