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

  // The scene's objects: the status lines, the sign-in button's text and back, the terms' tick,
  // the privacy and offline notes, the cloud panels, the desktop's sign-in dialog and the toast of
  // the scene's battle, each when the scene has it.
  struct Parts {
    dl::Text *stat = nullptr, *signup_stat = nullptr, *inout_text = nullptr;
    dl::Image *inout_back = nullptr, *tik = nullptr;
    dl::GameObject *privacy_policy = nullptr, *offline = nullptr;
    dl::Animator *fetch_panel = nullptr, *delete_panel = nullptr;
    dl::GameObject* signin_dialog = nullptr;
    dl::Text* battle_txt = nullptr;
    dl::Image* battle_back = nullptr;
  } parts;
  bool tcok = false;
  bool log_user = false;
  bool in_trig = false;
  int fr = 0;
  std::string msg;
  std::string em;
  dl::AuthUser newUser;  // the authenticated user of the sign-in under way
  nlohmann::json udata;  // the cloud record found for `em`, until fetched or replaced

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  // The cloud save of the signed-in account (PlayGameCloud.cpp).
  // Makes the device's save the record of the new account `em`, named `displayName`. After
  // starting anew (`anew`) the success also closes the fetch panel.
  void uploadAccount(const std::string& displayName, bool anew = false);

  // Reports to the games service, which answer nothing the game waits for.
  static void incrementAchievement(const std::string& id, int steps);
  static void unlockAchievement(const std::string& id);
  static void addScoreToLeaderboard(const std::string& lbid, long long score);
  // The game's own screens, over the main menu; nothing without a signed-in player.
  static void showAchievementsUI();
  static void showLeaderboardUI();

  static void registerOps();

 private:
  // The operations the scene's controls call by name, and the steps of the sign-in chain.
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

  void askToFetch();
  void closeFetchPanel();
  void closeDeletePanel();
  void fetchOldData();
  void syncNewDataAsANewAccount();
  void askToDeleteAccount();
  void deleteAccount();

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
