#pragma once
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/net/Services.h"

namespace dl {

class Settings;

// How the house advertisements behave; read from the build's settings so that a test can drive
// every event.
struct HouseAdSettings {
  double reward = 25.0;       // ads_reward_amount: what a rewarded clip pays, as the network would send it
  float loadSeconds = 1.0f;   // ads_load_seconds: from a load call to the ad being ready
  bool fillFailure = false;   // ads_fill_failure: every load finds no ad
  bool showFailure = false;   // ads_show_failure: every show fails
  float clipSeconds = 15.0f;  // ads_clip_seconds: length of a rewarded clip
  float closeAfter = 3.0f;    // an interstitial can be closed this long after it opens

  static HouseAdSettings from(const Settings& s);
};

// The desktop's advertising client: it shows the game's own advertisements (cards and short clips
// about its guns, missions and features) over whatever scene is running, in the engine's
// persistent scene so that an interstitial outlives the scene change it was shown at.
class HouseAdsClient : public AdsClient {
 public:
  HouseAdsClient(MainThreadQueue& queue, HouseAdSettings settings);
  ~HouseAdsClient() override;

  void initialize(std::function<void(bool ok)> done) override;
  void requestBanner(const std::string& unit) override;
  void destroyBanner() override;
  void loadInterstitial(const std::string& unit) override;
  bool interstitialReady() const override { return interstitial_.ready; }
  void showInterstitial() override;
  void loadRewarded(const std::string& unit) override;
  bool rewardedReady() const override { return rewarded_.ready; }
  double rewardAmount() const override { return settings_.reward; }
  void showRewarded() override;
  void setListener(AdsListener listener) override { listener_ = std::move(listener); }

  // Called once a frame with the engine's clock: loads that are due come in.
  void step(double now);

 private:
  struct Slot {
    bool pending = false, ready = false;
    double due = 0;
    int shown = 0;  // how many this slot has shown: picks the next advertisement
  };
  void hook();
  void start(Slot& slot);
  void post(const std::function<void()>& event);
  void clipFinished();
  void closed(bool rewarded);

  MainThreadQueue& queue_;
  HouseAdSettings settings_;
  AdsListener listener_;
  Slot banner_, interstitial_, rewarded_;
  ObjHandle bannerView_, view_;
  std::weak_ptr<int> hookAlive_;
  // Frame hooks and views outlive a client replaced in tests; they hold this and see it cleared.
  std::shared_ptr<HouseAdsClient*> self_;
};

}  // namespace dl
