#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace dl {
class Engine;
}

// The banner strip and the interstitial of the scene it sits in.
class AdsManage : public dl::BehaviourOf<AdsManage> {
 public:
  static constexpr const char* kKind = "AdsManage";
  static inline AdsManage* am = nullptr;  // the instance whose scene started last
  // Ad unit ids, settings of the build, read from each engine's settings at its first ask.
  struct Units {
    explicit Units(dl::Engine& e);
    std::string interstial, reward, banner;
  };
  static const Units& units();

  // Whether this scene has room for the banner at the bottom (a battle's gun panel leaves none).
  bool strip = true;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;

  void RequestBanner();
  // Shows the interstitial if it has finished loading; otherwise nothing, and nothing waits.
  void showAd();

  static void registerOps();
};
