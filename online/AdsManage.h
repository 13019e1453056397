#pragma once
#include <string>

#include "platform/core/Behaviour.h"

// The banner strip and the interstitial of the scene it sits in.
class AdsManage : public dl::BehaviourOf<AdsManage> {
 public:
  static constexpr const char* kKind = "AdsManage";
  static inline AdsManage* am = nullptr;  // the instance whose scene started last
  // Ad unit ids, settings of the build, read on first use.
  static inline std::string interstial, reward, banner;

  // Whether this scene has room for the banner at the bottom (a battle's gun panel leaves none).
  bool strip = true;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;

  void RequestBanner();
  // Shows the interstitial if it has finished loading; otherwise nothing, and nothing waits.
  void showAd();

  // Reads the unit ids once.
  static void unitIds();
  static void registerOps();
};
