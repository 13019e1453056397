#pragma once
#include "platform/core/Behaviour.h"

// Plain navigation for screens whose way back is bound in the scene: a direct switch, a switch
// through the loading scene, or a direct switch with the shared button click.
class SceneLink : public dl::BehaviourOf<SceneLink> {
 public:
  static constexpr const char* kKind = "SceneLink";
  void go(int sid);
  void load(int sid);
  void back(int sid);
  static void registerOps();
};
