#pragma once
#include <string>

#include "GameFixture.h"
#include "battle/MissionController.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

// A battle scene of the real game, set up and ready for its first phase.
class BattleFixture : public GameFixture {
 protected:
  MissionController& enter(int act, int mission, int gp = 500) {
    ctx().shared().act = act;
    ctx().shared().mis = mission;
    ctx().shared().init_gamepoints = gp;
    engine->loadSceneNow(act == 2 ? SID::Act2 : SID::Act1);
    ticks(1);
    EXPECT_NE(MissionController::in(engine->scene()), nullptr);
    return *MissionController::in(engine->scene());
  }
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  std::string text(const std::string& name) {
    dl::GameObject* o = object(name);
    return o && o->get<dl::Text>() ? o->get<dl::Text>()->text : "<missing " + name + ">";
  }
  bool flag(const std::string& name, const char* f) {
    dl::GameObject* o = object(name);
    return o && o->get<dl::Animator>() && o->get<dl::Animator>()->getBool(f);
  }
  // Runs until the condition holds, at most `limit` ticks; false if it never did.
  template <class F>
  bool runUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      ticks(1);
    }
    return done();
  }
};
