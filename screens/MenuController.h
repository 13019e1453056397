#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"

namespace dl {
class Image;
class Text;
}  // namespace dl
class MissionController;

// The main menu: the way to every other screen, the games-service screens and the privacy policy.
// The upgrade and market buttons stay closed until the first mission is won.
class MenuController : public dl::BehaviourOf<MenuController> {
 public:
  static constexpr const char* kKind = "MenuController";
  static inline MenuController* g = nullptr;

  dl::Image* upgrade = nullptr;
  dl::Image* market = nullptr;
  MissionController* mc = nullptr;
  dl::Text* onmsg = nullptr;
  int prog = 1;
  dl::GameObject* jeller = nullptr;
  // Lock marks on the closed buttons; hidden once they open.
  std::vector<dl::GameObject*> locks;
  // The desktop's quit button and its confirmation.
  dl::GameObject* quit_btn = nullptr;
  dl::GameObject* quit_box = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;
  // The back gesture asks whether to quit, and a second one takes the question back.
  bool onBack() override;

  // Closed until the first win; the scene's colour of the two buttons is the closed look.
  bool open() const { return prog > 1; }

  void gotoMission();
  void gotoUpgrades();
  void gotoMarket();
  void gotoHelp();
  void gotoSettings();
  void openScoreBoard();
  void openAchievements();
  void gotoTC();
  void askQuit();
  void closeQuit();
  void quitGame();

  static void registerOps();

 private:
  void readAnnouncement();
  void unlock();
  dl::Current<MenuController> current_{g};
};

// Registers the main menu, settings and help behaviours with their operations.
void registerMenuScreens();
