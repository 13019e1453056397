/*
 * Ties a scene object to the shared ads client. Its start preloads an interstitial and, where the
 * scene has a strip, requests the banner; a later show call uses that interstitial if it is ready,
 * and destruction removes the banner. Without a client each of these steps does nothing.
 */
#include "online/AdsManage.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Ops.h"
#include "platform/core/Settings.h"
#include "platform/net/Services.h"
#include "shell/GameContext.h"

namespace {
dl::AdsClient* ads() { return ctx().services().ads.get(); }
}  // namespace

void AdsManage::describe(dl::Fields& f) { f.val("strip", strip); }

AdsManage::Units::Units(dl::Engine& e)
    : interstial(e.settings().str("ads_interstitial_unit", "dustline-interstitial")),
      reward(e.settings().str("ads_rewarded_unit", "dustline-rewarded")),
      banner(e.settings().str("ads_banner_unit", "dustline-banner")) {}

const AdsManage::Units& AdsManage::units() { return ctx().part<Units>(); }

void AdsManage::start() {
  am = this;
  if (dl::AdsClient* a = ads()) a->loadInterstitial(units().interstial);
  if (strip) RequestBanner();
}

void AdsManage::RequestBanner() {
  if (dl::AdsClient* a = ads()) a->requestBanner(units().banner);
}

void AdsManage::showAd() {
  dl::AdsClient* a = ads();
  if (a && a->interstitialReady()) a->showInterstitial();
}

void AdsManage::onDestroy() {
  // Another instance may have started before this one is destroyed; its pointer must then stay.
  if (am == this) am = nullptr;
  if (dl::AdsClient* a = ads(); a && strip) a->destroyBanner();
}

void AdsManage::registerOps() { dl::Ops::get().cls<AdsManage>(); }
