#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {

class Image;
class Text;

// One house advertisement on screen: the banner strip at the bottom, or a full-screen card
// (interstitial) or clip (rewarded) with its countdown and close button. Its pictures are the
// game's own sprites and frame clips.
class HouseAdView : public BehaviourOf<HouseAdView> {
 public:
  static constexpr const char* kKind = "HouseAdView";
  enum class Kind { Banner, Interstitial, Rewarded };
  // The banner's box in logical pixels about the picture's centre: the scenes keep it free.
  static constexpr float kBannerWidth = 468, kBannerHeight = 60, kBannerY = -330;

  struct Events {
    std::function<void()> finished;    // a rewarded clip ran to its end
    std::function<void(bool)> closed;  // closed by the player; true when the clip had finished
  };
  // Builds the advertisement number `index` (any number: they take turns) under a new root of the
  // persistent scene. `seconds` is the clip's length, or how long an interstitial stays shut.
  static GameObject& build(Kind kind, int index, float seconds, Events events);

  void update() override;
  bool onBack() override;
  void closeAd();

  static void registerOps();

 private:
  void buildBanner(int index);
  void buildFull(int index);
  void showCountdown();

  Kind kind_ = Kind::Banner;
  float seconds_ = 0, elapsed_ = 0;
  bool finished_ = false;
  std::vector<std::string> frames_;
  float fps_ = 8;
  Events events_;
  Image* picture_ = nullptr;
  Text* countdown_ = nullptr;
  GameObject* close_ = nullptr;
};

}  // namespace dl
