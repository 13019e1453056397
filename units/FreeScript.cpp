/*
 * Counts updates until they equal sec: with sec 2, two updates count and the third loads the
 * scene.
 */
#include "units/FreeScript.h"

#include "platform/core/Engine.h"
#include "shell/SID.h"

void FreeScript::describe(dl::Fields& f) {
  f.val("sec", sec);
  f.val("aid", aid);
}

void FreeScript::update() {
  if (aid != 0) return;
  if (inc == sec) dl::Engine::get().loadScene(SID::Login);
  else ++inc;
}
