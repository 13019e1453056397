#include "online/PlayGame.h"

#include "online/AchievementScreen.h"
#include "online/CloudSave.h"
#include "online/CloudSaveAccount.h"
#include "online/EmailKey.h"
#include "online/GamesReports.h"
#include "online/KillReports.h"
#include "online/LeaderboardScreen.h"
#include "online/SignInDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "platform/core/Settings.h"
#include "platform/net/AccountGate.h"
#include "platform/net/Browser.h"
#include "platform/net/OfflineServices.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/Palette.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"
#include "shell/Toast.h"

namespace {
const std::string kSvc = PlayGame::kService;
const std::string kSignedInText = "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR " + kSvc + " ACCOUNT.";
const std::string kSignedOutText = "YOU HAVEN'T SIGNED UP WITH A " + kSvc + " ACCOUNT YET.";
const std::string kSignOutLabel = "SIGN OUT FROM " + kSvc;
const std::string kSignInLabel = "SIGNED UP WITH " + kSvc;
const std::string kAuthFailed = "AUTHENTICATION FAILD (PLEASE CHECK YOUR NETWORK CONNECTION AND TRY AGAIN)";
const std::string kCancelled = "SIGN IN CANCELED (PLEASE CHECK YOUR NETWORK CONNECTION AND RESTART THE GAME)";
const std::string kFailed = "SIGN IN FAILED (PLEASE CHECK YOUR NETWORK CONNECTION AND RESTART THE GAME)";
const std::string kDeletedElsewhere = "YOUR " + kSvc + " ACCOUNT WAS DELETED. SIGN IN AGAIN TO SAVE IN THE CLOUD.";
const std::string kWaitSuffix = " FOR " + kSvc;
const std::string kAllSaved = "ALL CHANGES ARE SAVED IN " + kSvc;

std::string waitingText(int n) {
  return n == 1 ? "1 CHANGE WAITS" + kWaitSuffix : std::to_string(n) + " CHANGES WAIT" + kWaitSuffix;
}
bool isWaitingText(const std::string& text) {
  return text.size() > kWaitSuffix.size() &&
         text.compare(text.size() - kWaitSuffix.size(), kWaitSuffix.size(), kWaitSuffix) == 0;
}
// What the status line says while no step of a sign-in is under way.
bool idleText(const std::string& text) {
  return text == kSignedInText || text == kSignedOutText || text == kAllSaved || isWaitingText(text);
}

dl::Services& services() { return ctx().services(); }

// Playing offline nobody can sign up, so nobody is told to.
bool reachable() { return !dynamic_cast<dl::OfflineGamesService*>(services().games.get()); }
}  // namespace

std::string& PlayGame::signedOutNote() { return ctx().part<SignedOutNote>().text; }

void PlayGame::describe(dl::Fields& f) {
  f.ref("stat", parts.stat);
  f.ref("signup_stat", parts.signup_stat);
  f.ref("inout_text", parts.inout_text);
  f.ref("inout_back", parts.inout_back);
  f.ref("tik", parts.tik);
  f.ref("privacy_policy", parts.privacy_policy);
  f.ref("offline", parts.offline);
  f.val("log_user", log_user);
  f.ref("fetch_panel", parts.fetch_panel);
  f.ref("delete_panel", parts.delete_panel);
  f.ref("signin_dialog", parts.signin_dialog);
  f.ref("battle_txt", parts.battle_txt);
  f.ref("battle_back", parts.battle_back);
}

SignInDialog* PlayGame::dialog() const {
  return parts.signin_dialog ? parts.signin_dialog->get<SignInDialog>() : nullptr;
}

void PlayGame::start() {
  life_ = std::make_shared<PlayGame*>(this);
  dl::Engine::get().setTargetFrameRate(60);
  if (auto* d = dialog())
    d->onSend = [this](const std::string& e, const std::string& p, bool create, const std::string& name) {
      passwordSignIn(e, p, create, name);
    };
  if (parts.privacy_policy) {
    parts.privacy_policy->setActive(false);
    if (parts.offline) parts.offline->setActive(false);
    if (auto& cloud = services().cloud) ctx().shared().db = cloud->root();
    ctx().shared().email = PlayerRecord::Account::email();
    if (PlayerRecord::Account::tc().empty()) {
      parts.privacy_policy->setActive(true);
      return;
    }
    ctx().shared().loadShared();
    SLoader::Load(SID::Menu);
  }
  if (parts.inout_text && parts.inout_back) showSignInState(ctx().authentic() && !ctx().shared().email.empty());
  sceneStartSignIn();
}

void PlayGame::showSignInState(bool signedIn) {
  shownSignedIn_ = signedIn;
  if (signedIn) signedOutNote().clear();
  say(signedIn ? kSignedInText : signedOutNote().empty() ? kSignedOutText : signedOutNote());
  if (parts.inout_text) parts.inout_text->text = signedIn ? kSignOutLabel : kSignInLabel;
  if (parts.inout_back) parts.inout_back->color = Palette::signInButton(signedIn);
}

// A returning player's games sign-in comes back by itself; a player who never signed up hears
// so as a battle starts.
void PlayGame::sceneStartSignIn() {
  if (!log_user) return;
  if (!ctx().shared().email.empty()) {
    if (!ctx().authentic()) {
      activatePG();
      signin();
    }
  } else if (parts.battle_txt && parts.battle_back && reachable() && !parts.battle_txt->obj().activeSelf()) {
    startRoutine(Toast::play(parts.battle_txt, parts.battle_back, "YOU HAVEN'T SIGNED UP YET", 3));
  }
}

void PlayGame::update() {
  if (auto& games = services().games; games && games->takeAccountDeleted()) accountDeletedElsewhere();
  if (log_user) return;
  // The kept sign-in answers after the scene started: the idle look follows it.
  const bool signedIn = ctx().authentic() && !ctx().shared().email.empty();
  const bool noted = !signedOutNote().empty();
  const bool idle = idleText(msg) || (noted && msg == signedOutNote());
  const bool stale = signedIn != shownSignedIn_ || (!signedIn && noted && msg != signedOutNote());
  if (parts.inout_text && idle && stale) showSignInState(signedIn);
  if (parts.inout_text) showWaiting();
  if (msg != logged_) say(msg);  // a text the cloud save's steps set
  if (parts.stat) parts.stat->text = msg;
  else if (parts.signup_stat) parts.signup_stat->text = msg;
  androidInS();
}

void PlayGame::accountDeletedElsewhere() {
  dl::logLine("the cloud account was deleted on another device; signed out, the save kept");
  CloudSaveAccount::signOutKeepingSave();
  signedOutNote() = kDeletedElsewhere;
  say(kDeletedElsewhere);
  if (parts.inout_text && parts.inout_back) showSignInState(false);
}

// Only over the idle texts: a step of a sign-in under way keeps the line.
void PlayGame::showWaiting() {
  if (!idleText(msg)) return;
  const int n = CloudQueue::waiting();
  if (n > 0) {
    if (msg != waitingText(n)) say(waitingText(n));
  } else if (isWaitingText(msg)) {
    say(kAllSaved);  // said once; the line keeps it until something else is to be said
  }
}

void PlayGame::say(const std::string& text) {
  // Both must change together, or update() would log the same text a second time.
  msg = logged_ = text;
  dl::logDebug("sign-in status: " + msg);  // the texts the player sees, never a secret
}

void PlayGame::activatePG() {
  auto& games = services().games;
  if (!games) return;
  games->configure(dl::GamesConfig{true, true, true, false});
  games->activate();
}

// On the desktop the kept sign-in plays the part of the phone's silent one.
void PlayGame::signin() {
  auto& games = services().games;
  if (!games) return;
  // The second call is made only if the first fails, and its answer is dropped: where a button
  // shows the state, update() reads it from GlobalData. The service is looked up again inside the
  // callback because it may be gone by then.
  games->authenticate(true, [](bool ok) {
    if (!ok && services().games) services().games->authenticateLocalUser([](bool) {});
  });
}

void PlayGame::SignInSettings() {
  if (ctx().authentic() && !ctx().shared().email.empty()) {
    say("LOGGING OUT");
    signedOutNote().clear();
    CloudSaveAccount::signOutAndWipe();
    return;
  }
  // The desktop asks for the e-mail and password first; a phone's games app asks for itself.
  if (services().accountGate() && dialog()) {
    dialog()->open();
    return;
  }
  say("PROCEEDING...");
  activatePG();
  auto self = this->self();
  services().games->authenticateLocalUser([self](bool ok) {
    if (auto p = self.lock()) (*p)->localUserSignedIn(ok);
  });
}

void PlayGame::passwordSignIn(const std::string& email, const std::string& password, bool create,
                              const std::string& displayName) {
  dl::AccountGate* gate = services().accountGate();
  if (!gate) return;
  say("PROCEEDING...");
  activatePG();
  auto self = this->self();
  auto done = [self](bool ok, const std::string& error) {
    auto p = self.lock();
    if (!p) return;
    if (!ok) {
      (*p)->say(kAuthFailed + " , " + error);
      return;
    }
    services().games->authenticateLocalUser([self](bool ok2) {
      if (auto q = self.lock()) (*q)->localUserSignedIn(ok2);
    });
  };
  // The name others see is the player's choice, never a part of the e-mail.
  if (create) gate->signUp(email, password, displayName, done);
  else gate->signInWithPassword(email, password, done);
}

void PlayGame::localUserSignedIn(bool ok) {
  if (!ok) {
    say(kAuthFailed);
    return;
  }
  say("REGISTERING...");
  // Catches only what is thrown while the code is fetched and the request is started. The outcome
  // of the request itself arrives in authDone().
  try {
    auto& auth = services().auth;
    const std::string code = services().games->serverAuthCode();
    auto self = this->self();
    auth->signIn(auth->credentialFromServerAuthCode(code), [self](dl::AuthStatus s, const dl::AuthUser& u) {
      if (auto p = self.lock()) (*p)->authDone(s, u);
    });
  } catch (const std::exception& e) {
    say(e.what());
  }
}

void PlayGame::authDone(dl::AuthStatus status, const dl::AuthUser& user) {
  if (status == dl::AuthStatus::Cancelled) say(kCancelled);
  else if (status == dl::AuthStatus::Faulted) say(kFailed);
  else {
    say("SIGN IN PROCEEDING");
    // Stored before the trigger is raised, because lookedUp() later takes the display name for a
    // new record from it.
    newUser = user;
    in_trig = true;
  }
}

void PlayGame::androidInS() {
  if (!in_trig) return;
  ++fr;
  if (!em.empty()) return;
  auto& games = services().games;
  // The address is the player's own: it stays out of the log.
  games->authenticateLocalUser([](bool ok) { dl::logDebug(ok ? "signed in" : "sign-in failed"); });
  say("Sign in proceeding " + std::to_string(fr));
  em = games->email();
  if (em.empty()) return;
  // An e-mail a key cannot hold would name another place in the tree: it is never looked up.
  if (std::string why = EmailKey::problem(em); !why.empty()) {
    say(why);
    return;
  }
  std::optional<dl::CloudRef> record = CloudSave::record(em);
  if (!record) return;  // no cloud database: the chain stops, as a failed lookup does
  auto self = this->self();
  record->getOnce([self](bool ok, const dl::CloudSnapshot& snap) {
    if (auto p = self.lock()) (*p)->lookedUp(ok, snap);
  });
}

void PlayGame::lookedUp(bool ok, const dl::CloudSnapshot& snapshot) {
  if (!ok) return;
  // A record that exists but holds JSON null counts as none, and the device's save is uploaded as
  // for a new account.
  if (snapshot.exists && !snapshot.value.is_null()) {
    // Kept until the player answers the panel: fetchOldData() reads it from here.
    udata = snapshot.value;
    askToFetch();
    return;
  }
  uploadAccount(newUser.displayName);
}

void PlayGame::checkTC() {
  if (parts.tik) parts.tik->sprite = tcok ? "untick" : "tick";
  tcok = !tcok;
}

void PlayGame::gotoTC() {
  dl::openUrl(dl::Engine::get().settings().str("privacy_policy_url", "https://dustline.example/privacy"));
}

void PlayGame::continueToGame() {
  if (!tcok) {
    say("YOU MUST AGREE TO OUR PRIVACY POLICIES");
    return;
  }
  ctx().shared().loadShared();
  PlayerRecord::Account::setTc("set");
  SLoader::Load(SID::Menu);
}

// Kills held for the frame go first, so every report reaches the service in the order it was
// made. No report waits for its answer; GamesReports sends each again until the service has it.
void PlayGame::incrementAchievement(const std::string& id, int steps) {
  KillReports::flush();
  // Sent signed in or not: the games service decides what an anonymous step means.
  ctx().part<GamesReports>().increment({{id, steps}}, false);
}

void PlayGame::unlockAchievement(const std::string& id) {
  KillReports::flush();
  ctx().part<GamesReports>().unlock(id);
}

void PlayGame::addScoreToLeaderboard(const std::string& lbid, long long score) {
  KillReports::flush();
  ctx().part<GamesReports>().score(lbid, score);
}

void PlayGame::showAchievementsUI() {
  if (ctx().authentic() && AchievementScreen::g) AchievementScreen::g->open();
}

void PlayGame::showLeaderboardUI() {
  if (ctx().authentic() && LeaderboardScreen::g) LeaderboardScreen::g->open();
}

void PlayGame::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<PlayGame>();
  ops.op<PlayGame>("checkTC", &PlayGame::checkTC);
  ops.op<PlayGame>("gotoTC", &PlayGame::gotoTC);
  ops.op<PlayGame>("continueToGame", &PlayGame::continueToGame);
  ops.op<PlayGame>("SignInSettings", &PlayGame::SignInSettings);
  // The operations defined in PlayGameCloud.cpp and those of both screens are registered from
  // here, so one call covers them all.
  registerCloudOps();
  AchievementScreen::registerOps();
  LeaderboardScreen::registerOps();
}
