#pragma once
#include "platform/Behaviour.h"

// Navigation of the screens that are still only a title and a way back: a direct switch, or a
// switch through the loading scene.
class SceneLink : public dl::BehaviourOf<SceneLink> {
 public:
  static constexpr const char* kKind = "SceneLink";
  void go(int sid);
  void load(int sid);
  static void registerOps();
};
