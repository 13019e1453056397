#pragma once
#include "platform/core/Behaviour.h"

namespace dl {
class Engine;
class Text;
}  // namespace dl

// A short popup over whatever screen shows when the games service tells of an unlock: the
// achievement's name and the achievement sound. Unlocks that come together show one after another.
// It lives outside the scenes, so a scene switch does not cut it off.
class AchievementPopup : public dl::BehaviourOf<AchievementPopup> {
 public:
  static constexpr const char* kKind = "AchievementPopup";
  static constexpr float kSeconds = 3;  // held fully shown, besides the fades

  static void install(dl::Engine& e);
  void update() override;

  dl::Text* name = nullptr;
  bool showing = false;

 private:
  dl::Routine play();
};
