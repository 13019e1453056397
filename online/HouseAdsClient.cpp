/*
 * Simulates the life of an advertisement on the engine's clock. A load call gives its slot a due
 * time, step() runs from a frame hook and turns due slots ready or failed, and a show call spends
 * the ready ad on a view. Listener events go out through the main-thread queue instead of being
 * called in place. Frame hooks and view callbacks reach the client through a weak pointer to a
 * shared cell that the destructor nulls, so late ones do nothing.
 */
#include "online/HouseAdsClient.h"

#include "online/HouseAdView.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace dl {

// Each default doubles as the fallback for its key; closeAfter has no key here and keeps its 3
// seconds.
HouseAdSettings HouseAdSettings::from(const Settings& s) {
  HouseAdSettings h;
  h.reward = s.real("ads_reward_amount", h.reward);
  h.loadSeconds = static_cast<float>(s.real("ads_load_seconds", h.loadSeconds));
  h.fillFailure = s.flag("ads_fill_failure", h.fillFailure);
  h.showFailure = s.flag("ads_show_failure", h.showFailure);
  h.clipSeconds = static_cast<float>(s.real("ads_clip_seconds", h.clipSeconds));
  return h;
}

HouseAdsClient::HouseAdsClient(MainThreadQueue& queue, HouseAdSettings settings)
    : queue_(queue), settings_(settings), self_(std::make_shared<HouseAdsClient*>(this)) {}

HouseAdsClient::~HouseAdsClient() {
  *self_ = nullptr;
  // Without a live engine there is no persistent scene to take the views out of. The cell is
  // cleared before this check, so late callbacks are cut off either way.
  if (!Engine::alive()) return;
  for (ObjHandle* h : {&bannerView_, &view_})
    if (GameObject* o = h->get()) Engine::get().persistent().destroy(o);
}

void HouseAdsClient::initialize(std::function<void(bool ok)> done) {
  hook();
  if (done) queue_.post([done = std::move(done)] { done(true); });
}

// Loads come in on the engine's clock, so a headless run gives them at the same frame every time.
void HouseAdsClient::hook() {
  if (!Engine::alive() || !hookAlive_.expired()) return;
  // The token dies with the engine's hooks, so a later engine of the process is hooked anew.
  auto token = std::make_shared<int>(0);
  hookAlive_ = token;
  std::weak_ptr<HouseAdsClient*> self = self_;
  // The hook's copy of the token is what keeps it alive, since hookAlive_ is weak. Without that
  // capture each start() would add another hook and step() would run several times a frame.
  Engine::get().addFrameHook([self, token] {
    if (auto cell = self.lock(); cell && *cell) (*cell)->step(Engine::get().time());
  });
}

void HouseAdsClient::start(Slot& slot) {
  hook();
  slot.pending = true;
  slot.ready = false;
  // At time 10 with loadSeconds 1 the ad is due at 11. Loading again restarts the wait, and an ad
  // that was already ready is given up.
  slot.due = (Engine::alive() ? Engine::get().time() : 0) + settings_.loadSeconds;
}

void HouseAdsClient::post(const std::function<void()>& event) {
  if (event) queue_.post([event] { event(); });
}

void HouseAdsClient::requestBanner(const std::string& unit) {
  destroyBanner();
  logDebug("house ads: banner requested for " + unit);
  start(banner_);
}

void HouseAdsClient::destroyBanner() {
  banner_.pending = banner_.ready = false;
  if (GameObject* o = bannerView_.get()) Engine::get().persistent().destroy(o);
  bannerView_ = {};
}

void HouseAdsClient::loadInterstitial(const std::string& unit) {
  logDebug("house ads: interstitial requested for " + unit);
  start(interstitial_);
}

void HouseAdsClient::loadRewarded(const std::string& unit) {
  logDebug("house ads: rewarded clip requested for " + unit);
  start(rewarded_);
}

void HouseAdsClient::step(double now) {
  // Clearing pending makes a load come in once; later frames get false until the next start().
  auto due = [&](Slot& s) {
    if (!s.pending || now < s.due) return false;
    s.pending = false;
    s.ready = !settings_.fillFailure;
    return true;
  };
  // due() has to be evaluated first, because it is what settles ready.
  if (due(banner_) && banner_.ready && !bannerView_)
    bannerView_ = HouseAdView::build(HouseAdView::Kind::Banner, banner_.shown++, 0, {}).handle();
  if (due(interstitial_) && !interstitial_.ready) logDebug("house ads: no interstitial to show");
  if (due(rewarded_)) {
    if (rewarded_.ready) post(listener_.onRewardedLoaded);
    else if (auto event = listener_.onRewardedFailedToLoad) queue_.post([event] { event("no fill"); });
  }
}

void HouseAdsClient::showInterstitial() {
  // Interstitials and clips share view_, so one cannot open over the other; a refused call leaves
  // the ad ready.
  if (!interstitial_.ready || view_) return;
  interstitial_.ready = false;
  if (settings_.showFailure) {
    logDebug("house ads: the interstitial failed to show");
    return;
  }
  std::weak_ptr<HouseAdsClient*> self = self_;
  HouseAdView::Events events{{}, [self](bool) {
                               auto cell = self.lock();
                               if (cell && *cell) (*cell)->post((*cell)->listener_.onInterstitialClosed);
                             }};
  view_ =
      HouseAdView::build(HouseAdView::Kind::Interstitial, interstitial_.shown++, settings_.closeAfter, events).handle();
}

void HouseAdsClient::showRewarded() {
  if (!rewarded_.ready || view_) return;
  // Spent before the failure check, so a failed show needs a new load too.
  rewarded_.ready = false;
  if (settings_.showFailure) {
    if (auto event = listener_.onRewardedFailedToShow) queue_.post([event] { event("the clip could not be played"); });
    return;
  }
  std::weak_ptr<HouseAdsClient*> self = self_;
  HouseAdView::Events events{[self] {
                               if (auto cell = self.lock(); cell && *cell) (*cell)->clipFinished();
                             },
                             [self](bool done) {
                               if (auto cell = self.lock(); cell && *cell) (*cell)->closed(done);
                             }};
  view_ = HouseAdView::build(HouseAdView::Kind::Rewarded, rewarded_.shown++, settings_.clipSeconds, events).handle();
  post(listener_.onRewardedOpening);
}

// The reward is sent from here and not from closed(), which ignores its flag.
void HouseAdsClient::clipFinished() {
  if (auto event = listener_.onRewardEarned) queue_.post([event, amount = settings_.reward] { event(amount); });
}

void HouseAdsClient::closed(bool) { post(listener_.onRewardedClosed); }

}  // namespace dl
