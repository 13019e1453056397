#include "online/AdsManage.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Ops.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "shell/GameContext.h"

namespace {
dl::AdsClient* ads() { return ctx().services().ads.get(); }
}  // namespace

void AdsManage::describe(dl::Fields& f) { f.val("strip", strip); }

void AdsManage::unitIds() {
  static bool read = false;
  if (read || !dl::Engine::alive()) return;
  read = true;
  const dl::Settings& s = dl::Engine::get().settings();
  interstial = s.str("ads_interstitial_unit", "dustline-interstitial");
  reward = s.str("ads_rewarded_unit", "dustline-rewarded");
  banner = s.str("ads_banner_unit", "dustline-banner");
}

void AdsManage::start() {
  unitIds();
  am = this;
  if (dl::AdsClient* a = ads()) a->loadInterstitial(interstial);
  if (strip) RequestBanner();
}

void AdsManage::RequestBanner() {
  if (dl::AdsClient* a = ads()) a->requestBanner(banner);
}

void AdsManage::showAd() {
  dl::AdsClient* a = ads();
  if (a && a->interstitialReady()) a->showInterstitial();
}

void AdsManage::onDestroy() {
  if (am == this) am = nullptr;
  if (dl::AdsClient* a = ads(); a && strip) a->destroyBanner();
}

void AdsManage::registerOps() { dl::Ops::get().cls<AdsManage>(); }
