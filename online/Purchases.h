#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace dl {
class Animator;
class Text;
}  // namespace dl
class CoinPanelHost;

// The coin panel of the upgrade and market screens: rewarded clips watched for bank coins.
class Purchases : public dl::BehaviourOf<Purchases> {
 public:
  static constexpr const char* kKind = "Purchases";
  static constexpr const char* kSignUp = "Sign up with DUSTLINE ONLINE to save data in cloud";
  // A load that found no ad is tried again this long after, once.
  static constexpr float kRetrySeconds = 10;
  static constexpr dl::Color kReady{0, 0.72f, 1, 1};
  static constexpr dl::Color kWatching{0, 1, 0, 1};
  static constexpr dl::Color kFailure{1, 0, 0.2140455f, 1};
  static constexpr dl::Color kRewarded{1, 0.93f, 1, 1};

  dl::Animator* panel = nullptr;
  dl::Text* ava = nullptr;
  dl::Text* adv = nullptr;
  dl::GameObject* up = nullptr;   // the upgrade screen, when the panel sits there
  dl::GameObject* mar = nullptr;  // the market, used when up is none
  bool open = false;
  bool rewarded = false;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;

  void openClosePanel();
  void addCoinsWithAds();
  void loadAd();

  // The handlers the advertising client's events reach.
  void onLoaded();
  void onFailedToLoad();
  void onOpening();
  void onFailedToShow();
  void onEarned(double amount);
  void onClosed();

  // The balance after a reward of `amount`: cut toward zero, never below nothing or past the top.
  static int paid(int coins, double amount);
  // A number as the advertising network's client prints it: 25, 25.9.
  static std::string decimal(double v);

  static void registerOps();

 private:
  CoinPanelHost* host() const;
  bool signedIn() const;
  void say(const std::string& text, dl::Color colour);
  void credit(double amount);
};
