#include "online/PlayGame.h"

#include "online/AchievementScreen.h"
#include "online/LeaderboardScreen.h"

#include "platform/Browser.h"
#include "platform/Engine.h"
#include "platform/Ops.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

void PlayGame::describe(dl::Fields& f) {
  f.ref("stat", stat);
  f.ref("signup_stat", signup_stat);
  f.ref("inout_text", inout_text);
  f.ref("inout_back", inout_back);
  f.ref("tik", tik);
  f.ref("privacy_policy", privacy_policy);
  f.ref("offline", offline);
  f.val("log_user", log_user);
  f.ref("fetch_panel", fetch_panel);
  f.ref("delete_panel", delete_panel);
}

void PlayGame::start() {
  dl::Engine::get().setTargetFrameRate(60);
  if (!privacy_policy) return;
  privacy_policy->setActive(false);
  if (offline) offline->setActive(false);
  if (auto& cloud = dl::Services::get().cloud) GlobalData::db = cloud->root();
  GlobalData::email = PlayerRecord::email();
  if (PlayerRecord::tc().empty()) {
    privacy_policy->setActive(true);
    return;
  }
  GlobalData::loadShared();
  SLoader::Load(SID::Menu);
}

void PlayGame::update() {
  if (log_user) return;
  if (stat) stat->text = msg;
  else if (signup_stat) signup_stat->text = msg;
}

void PlayGame::checkTC() {
  if (tik) tik->sprite = tcok ? "untick" : "tick";
  tcok = !tcok;
}

void PlayGame::gotoTC() {
  dl::openUrl(dl::Engine::get().settings().str("privacy_policy_url", "https://dustline.example/privacy"));
}

void PlayGame::continueToGame() {
  if (!tcok) {
    msg = "YOU MUST AGREE TO OUR PRIVACY POLICIES";
    return;
  }
  GlobalData::loadShared();
  PlayerRecord::setTc("set");
  SLoader::Load(SID::Menu);
}

void PlayGame::incrementalAchivements(const std::string& id, int steps) {
  // Sent signed in or not: the games service decides what an anonymous step means.
  if (auto& games = dl::Services::get().games) games->incrementAchievement(id, steps, [](bool) {});
}

void PlayGame::unlockAchivement(const std::string& id) {
  if (!GlobalData::authentic()) return;
  if (auto& games = dl::Services::get().games) games->unlockAchievement(id, [](bool) {});
}

void PlayGame::AddScoreToLeadboard(const std::string& lbid, long long score) {
  if (!GlobalData::authentic()) return;
  if (auto& games = dl::Services::get().games) games->submitScore(lbid, score, [](bool) {});
}

void PlayGame::ShowAchivementsUI() {
  if (GlobalData::authentic() && AchievementScreen::g) AchievementScreen::g->open();
}

void PlayGame::ShowLeaderboardUI() {
  if (GlobalData::authentic() && LeaderboardScreen::g) LeaderboardScreen::g->open();
}

void PlayGame::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<PlayGame>();
  ops.op<PlayGame>("checkTC", &PlayGame::checkTC);
  ops.op<PlayGame>("gotoTC", &PlayGame::gotoTC);
  ops.op<PlayGame>("continueToGame", &PlayGame::continueToGame);
  registerCloudOps();
  AchievementScreen::registerOps();
  LeaderboardScreen::registerOps();
}
