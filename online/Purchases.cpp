/*
 * Pays bank coins for rewarded clips and reports the progress on the panel's texts. start()
 * registers as the ads client's listener and asks for a clip, addCoinsWithAds() shows it once it
 * is ready, and the client's events drive the rest. onEarned() pays through credit() and sets
 * rewarded; onClosed() reads that flag to tell a finished clip from one broken off, then asks for
 * the next. The file-level subscriber pointer records which panel holds the listener.
 */
#include "online/Purchases.h"

#include <climits>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "online/AdsManage.h"
#include "online/CoinPanelHost.h"
#include "platform/core/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/net/Services.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {
dl::AdsClient* ads() { return ctx().services().ads.get(); }
// The panel that holds the client's listener; another one's end must not unsubscribe it.
Purchases* subscriber = nullptr;
}  // namespace

void Purchases::describe(dl::Fields& f) {
  f.ref("panel", panel);
  f.ref("ava", ava);
  f.ref("adv", adv);
  f.ref("up", up);
  f.ref("mar", mar);
  f.val("open", open);
}

// Searches up before mar and returns the first behaviour that is also a CoinPanelHost. Null when
// neither object carries one, so callers test the result.
CoinPanelHost* Purchases::host() const {
  for (dl::GameObject* o : {up, mar}) {
    if (!o) continue;
    for (dl::Behaviour* b : o->behaviours())
      if (auto* h = dynamic_cast<CoinPanelHost*>(b)) return h;
  }
  return nullptr;
}

bool Purchases::signedIn() const { return !ctx().shared().email.empty() && ctx().authentic(); }

void Purchases::start() {
  AdsManage::units();  // the settings are read as the panel starts, not at the first advertisement
  // Events come between frames; one that finds the panel gone does nothing.
  dl::ObjHandle self = obj().handle();
  // The handlers hold a bare this, so the object's handle is tested before this is touched.
  auto on = [self, this](void (Purchases::*fn)()) {
    return [self, this, fn] {
      if (self) (this->*fn)();
    };
  };
  if (dl::AdsClient* a = ads()) {
    subscriber = this;
    a->setListener(dl::AdsListener{
        .onRewardedLoaded = on(&Purchases::onLoaded),
        .onRewardedFailedToLoad =
            [self, this](const std::string&) {
              if (self) onFailedToLoad();
            },
        .onRewardedOpening = on(&Purchases::onOpening),
        .onRewardedFailedToShow =
            [self, this](const std::string&) {
              if (self) onFailedToShow();
            },
        .onRewardEarned =
            [self, this](double amount) {
              if (self) onEarned(amount);
            },
        .onRewardedClosed = on(&Purchases::onClosed),
    });
  }
  loadAd();
  if (!signedIn())
    if (CoinPanelHost* h = host()) h->showmsg(kSignUp);
}

void Purchases::onDestroy() {
  if (subscriber != this) return;
  subscriber = nullptr;
  if (dl::AdsClient* a = ads()) a->setListener({});
}

void Purchases::loadAd() {
  if (dl::AdsClient* a = ads()) a->loadRewarded(AdsManage::units().reward);
}

void Purchases::openClosePanel() {
  // The sign-up note does not block the panel: open flips either way, and the animator's flag
  // follows it.
  if (!signedIn())
    if (CoinPanelHost* h = host()) h->showmsg(kSignUp);
  open = !open;
  if (panel) panel->setBool("open", open);
}

void Purchases::addCoinsWithAds() {
  dl::AdsClient* a = ads();
  if (a && a->rewardedReady()) a->showRewarded();
}

void Purchases::say(const std::string& text, dl::Color colour) {
  if (!ava) return;
  ava->text = text;
  ava->color = colour;
}

void Purchases::onLoaded() {
  say("Ready to watch an Ad", kReady);
  // Without a client the amount falls back to 0 and the label reads "0 C".
  if (adv) adv->text = decimal(ads() ? ads()->rewardAmount() : 0) + " C";
  rewarded = false;
}

void Purchases::onFailedToLoad() {
  // Unlike a failed showing, which loads again at once, this waits kRetrySeconds; the isInvoking
  // test keeps further failures from stacking a second retry on the pending one.
  say("No ads available right now.", kFailure);
  // One new load a while later: a network with nothing to give is not asked again every frame.
  if (!isInvoking("loadAd")) invoke("loadAd", kRetrySeconds);
}

void Purchases::onOpening() { say("Watching an Ad", kWatching); }

void Purchases::onFailedToShow() {
  say("Failed to watch the Ad", kFailure);
  loadAd();
}

void Purchases::onEarned(double amount) {
  CoinPanelHost* h = host();
  // The host's status line is written only when up is set; a panel with just mar gets no status
  // text.
  dl::Text* status = up && h ? h->statusLine() : nullptr;
  try {
    credit(amount);
    // Set after credit() returns, so an amount that paid() refuses leaves the flag false and its
    // message goes to the status line.
    rewarded = true;
  } catch (const std::exception& e) {
    if (status) status->text = e.what();
  }
}

void Purchases::credit(double amount) {
  CoinPanelHost* h = host();
  dl::Text* status = up && h ? h->statusLine() : nullptr;
  if (status) status->text = "rewarded";
  if (ava) ava->text = "You have collected " + decimal(amount) + " coins";
  // paid() throws before setCoins runs, so a refused amount leaves the stored balance as it was.
  const int balance = paid(PlayerRecord::Bank::coins(), amount);
  PlayerRecord::Bank::setCoins(balance);
  if (ava) ava->color = kRewarded;
  if (h) {
    if (dl::Text* label = h->coinLabel()) label->text = std::to_string(balance) + " C ";
    h->coinsChanged(balance);
  }
}

void Purchases::onClosed() {
  // This relies on the reward event coming before the close event. The flag is cleared below so
  // that one reward does not count for the next clip.
  if (!rewarded) say("Please watch the full Ad", kFailure);
  loadAd();
  rewarded = false;
}

int Purchases::paid(int coins, double amount) {
  // NaN and infinity are refused here because converting them to int is undefined.
  if (!std::isfinite(amount) || amount < 0) throw std::invalid_argument("the reward is not a number of coins");
  // The sum is made in double, which holds every int exactly, so it cannot overflow as an int sum
  // could. With 100 coins and a reward of 25.9 the total is 125; a total at or past INT_MAX
  // becomes INT_MAX.
  const double total = static_cast<double>(coins) + std::trunc(amount);
  return total >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(total);
}

std::string Purchases::decimal(double v) {
  std::ostringstream out;
  // Narrowing to float and printing seven significant digits hides the rounding tail: 25.9 prints
  // as 25.9, while 12345678 turns into 1.234568e+07.
  out << std::setprecision(7) << static_cast<float>(v);
  return out.str();
}

void Purchases::registerOps() {
  dl::Ops& ops = dl::Ops::get();
  ops.cls<Purchases>();
  ops.op<Purchases>("openClosePanel", &Purchases::openClosePanel);
  ops.op<Purchases>("addCoinsWithAds", &Purchases::addCoinsWithAds);
  // onFailedToLoad schedules its retry by this name, so the two strings must stay equal.
  ops.op<Purchases>("loadAd", &Purchases::loadAd);
}
