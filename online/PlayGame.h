#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Services.h"

class SignInDialog;

// The login scene's controller: the terms of the first start, then on to the main menu.
// Instances elsewhere carry the sign-in button and its status line and run the sign-in chain
// (games service, authentication service, record lookup), or re-activate a returning player.
class PlayGame : public dl::BehaviourOf<PlayGame> {
 public:
  static constexpr const char* kKind = "PlayGame";
  static constexpr const char* kService = "DUSTLINE ONLINE";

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
  dl::AuthUser newUser;  // the authenticated user of the sign-in under way
  nlohmann::json udata;  // the cloud record found for `em`, until fetched or replaced
  dl::Animator* fetch_panel = nullptr;
  dl::Animator* delete_panel = nullptr;
  // The desktop's sign-in dialog, and the toast of the scene's battle, when the scene has them.
  dl::GameObject* signin_dialog = nullptr;
  dl::Text* battle_txt = nullptr;
  dl::Image* battle_back = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void checkTC();
  void gotoTC();
  void continueToGame();

  static void activatePG();
  static void signin();
  void SignInSettings();
  void androidInS();
  // The desktop dialog's answer: signs up or in, then the chain goes on as on a phone.
  void passwordSignIn(const std::string& email, const std::string& password, bool create,
                      const std::string& displayName);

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

  // Reports to the games service, which answer nothing the game waits for.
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
  // The server said the account is gone: signed out here too, the save kept, the player told.
  void accountDeletedElsewhere();
  // Shown instead of the signed-out text until the player signs in again; the running engine's.
  struct SignedOutNote {
    std::string text;
  };
  static std::string& signedOutNote();
  // The idle look of the button and the status line, signed in or not.
  void showSignInState(bool signedIn);
  // The changes that wait for the cloud, and once they are through, that all are saved.
  void showWaiting();
  static void registerCloudOps();
  void sceneStartSignIn();
  // The chain's status texts go through here, so the log holds each step as the player sees it.
  void say(const std::string& text);
  void localUserSignedIn(bool ok);
  void authDone(dl::AuthStatus status, const dl::AuthUser& user);
  void lookedUp(bool ok, const dl::CloudSnapshot& snapshot);
  SignInDialog* dialog() const;
  // Completions hold this, not the instance, so an answer after a scene switch finds it gone.
  std::weak_ptr<PlayGame*> self() const { return life_; }
  std::shared_ptr<PlayGame*> life_;
  bool shownSignedIn_ = false;
  std::string logged_;
};
