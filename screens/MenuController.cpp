/*
 * Drives the main menu from a cached copy of the player's progress. start() reads it from the
 * record, and update() reads it again while the two gated buttons are closed, so both ways end in
 * the same unlock(). The scene's controls reach the methods by the names given in registerOps(),
 * and the upgrade and market ones test open() before they leave the menu. The announcement is the
 * asynchronous part: start() asks for it and a callback fills in the text later.
 */
#include "screens/MenuController.h"

#include "battle/MissionController.h"
#include "online/PlayGame.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Browser.h"
#include "platform/net/Services.h"
#include "screens/ControlsPanel.h"
#include "screens/DisplayOptions.h"
#include "screens/EnemyCards.h"
#include "screens/HelpManager.h"
#include "screens/SettingsManager.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {
constexpr const char* kClosed = "You must finish the first battle";
constexpr const char* kSignUp = "You have to sign up first";

// The announcement's text form: a string as it is, anything else as the cloud wrote it.
std::string textOf(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

void MenuController::describe(dl::Fields& f) {
  f.ref("upgrade", upgrade);
  f.ref("market", market);
  f.ref("mc", mc);
  f.ref("onmsg", onmsg);
  f.val("prog", prog);
  f.ref("jeller", jeller);
  f.ref("locks", locks);
  f.ref("quit_btn", quit_btn);
  f.ref("quit_box", quit_box);
}

void MenuController::start() {
  current_.take(this);
  prog = PlayerRecord::Progress::prog();
  // Music that is already running is left alone, so a return to the menu does not start the track
  // over.
  if (ctx().shared().tmsc && !ctx().shared().tmsc->isPlaying()) ctx().shared().tmsc->play();
  if (open()) unlock();
  if (onmsg) readAnnouncement();
  // A phone app is left by the system, not by a button of its own.
  if (quit_btn) quit_btn->setActive(dl::Engine::kDesktop);
}

void MenuController::onDestroy() { current_.release(); }

// A cloud fetch while the menu shows may bring a record past the first win: it opens at once.
void MenuController::update() {
  // Once the menu is open the record is no longer read every frame, and unlock() is not run again
  // from here.
  if (open()) return;
  prog = PlayerRecord::Progress::prog();
  if (open()) unlock();
}

// Replaces the scene's closed colour with opaque white and hides the lock marks. It sets fixed
// values, so a repeated call changes nothing, and null entries are skipped.
void MenuController::unlock() {
  for (dl::Image* b : {upgrade, market})
    if (b) b->color = {1, 1, 1, 1};
  for (dl::GameObject* l : locks)
    if (l) l->setActive(false);
}

void MenuController::readAnnouncement() {
  // The shared reference is preferred and the cloud service is asked when that is empty. With
  // neither, the text stays as the scene set it.
  std::optional<dl::CloudRef> root = ctx().shared().db;
  if (!root)
    if (auto& cloud = ctx().services().cloud) root = cloud->root();
  if (!root) return;
  // The answer comes back through the main-thread queue; the menu may be gone by then.
  dl::ObjHandle self = obj().handle();
  root->child("server_1").child("on_msg").getOnce([this, self](bool ok, const dl::CloudSnapshot& snap) {
    // The handle is tested first, because onmsg is a member and may not be touched once the menu
    // is gone. A failed fetch, an absent node or a null value leaves the old text standing.
    if (!self || !ok || !snap.exists || snap.value.is_null() || !onmsg) return;
    onmsg->text = textOf(snap.value);
  });
}

void MenuController::gotoMission() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::MissionPick);
}

// The gate is tested on the call itself, not on the button's look. With prog 1 the wclick sound
// plays and the method returns before any scene change; with prog 2 it goes on through SLoader.
void MenuController::gotoUpgrades() {
  if (!open()) {
    play(ctx().shared().wclick);
    if (MissionController::in(scene())) MissionController::in(scene())->showToast(kClosed, 2);
    return;
  }
  play(ctx().shared().bclick);
  SLoader::Load(SID::Upgrade);
}

void MenuController::gotoMarket() {
  if (!open()) {
    play(ctx().shared().wclick);
    if (MissionController::in(scene())) MissionController::in(scene())->showToast(kClosed, 2);
    return;
  }
  play(ctx().shared().bclick);
  SLoader::Load(SID::Market);
}

void MenuController::gotoHelp() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::HelpPanel);
}

void MenuController::gotoSettings() {
  play(ctx().shared().bclick);
  dl::Engine::get().loadScene(SID::Settings);
}

// The click comes before the sign-in test, so a refused tap is heard too.
void MenuController::openScoreBoard() {
  play(ctx().shared().bclick);
  if (!ctx().authentic()) {
    if (mc) mc->showToast(kSignUp, 2);
    return;
  }
  PlayGame::showLeaderboardUI();
}

void MenuController::openAchievements() {
  play(ctx().shared().bclick);
  if (!ctx().authentic()) {
    if (mc) mc->showToast(kSignUp, 2);
    return;
  }
  PlayGame::showAchievementsUI();
}

void MenuController::gotoTC() {
  dl::openUrl(dl::Engine::get().settings().str("privacy_policy_url", "https://dustline.example/privacy"));
}

// Decides by what is on screen: an active box is closed, otherwise the question is asked. The
// result is true in both cases.
bool MenuController::onBack() {
  if (quit_box && quit_box->activeSelf()) closeQuit();
  else askQuit();
  return true;
}

void MenuController::askQuit() {
  play(ctx().shared().bclick);
  if (quit_box) quit_box->setActive(true);
}

void MenuController::closeQuit() {
  play(ctx().shared().bclick);
  if (quit_box) quit_box->setActive(false);
}

// Every change already reached the save as it was made; the window's state is written on the way out.
void MenuController::quitGame() {
  play(ctx().shared().bclick);
  dl::Engine::get().quit();
}

void MenuController::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<MenuController>();
  // The strings are what the scene's controls call, so a method can be renamed freely but its
  // string has to keep matching the scene.
  ops.op<MenuController>("gotoMission", &MenuController::gotoMission);
  ops.op<MenuController>("gotoUpgrades", &MenuController::gotoUpgrades);
  ops.op<MenuController>("gotoMarket", &MenuController::gotoMarket);
  ops.op<MenuController>("gotoHelp", &MenuController::gotoHelp);
  ops.op<MenuController>("gotoSettings", &MenuController::gotoSettings);
  ops.op<MenuController>("openScoreBoard", &MenuController::openScoreBoard);
  ops.op<MenuController>("openAchievements", &MenuController::openAchievements);
  ops.op<MenuController>("gotoTC", &MenuController::gotoTC);
  ops.op<MenuController>("askQuit", &MenuController::askQuit);
  ops.op<MenuController>("closeQuit", &MenuController::closeQuit);
  ops.op<MenuController>("quitGame", &MenuController::quitGame);
}

// Each screen keeps its own list of operations and this gathers them, so a screen added to the
// group needs its call here as well.
void registerMenuScreens() {
  MenuController::registerOps();
  SettingsManager::registerOps();
  HelpManager::registerOps();
  EnemyCards::registerOps();
  ControlsPanel::registerOps();
  DisplayOptions::registerOps();
}
