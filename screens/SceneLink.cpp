/*
 * Turns a scene number bound to a control into a scene switch; the number is checked first on all
 * three ways, so an unknown one does nothing, not even a click.
 */
#include "screens/SceneLink.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {
// Count lies one past the last valid number, so it is refused itself.
bool known(int sid) { return sid >= 0 && sid < SID::Count; }
}  // namespace

void SceneLink::go(int sid) {
  if (known(sid)) dl::Engine::get().loadScene(sid);
}

void SceneLink::load(int sid) {
  if (known(sid)) SLoader::Load(sid);
}

// The shared click follows the sound-effect volume, which a button's own player would not.
void SceneLink::back(int sid) {
  if (!known(sid)) return;
  if (ctx().shared().bclick) ctx().shared().bclick->play();
  dl::Engine::get().loadScene(sid);
}

void SceneLink::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<SceneLink>();
  ops.op<SceneLink>("go", &SceneLink::go);
  ops.op<SceneLink>("load", &SceneLink::load);
  ops.op<SceneLink>("back", &SceneLink::back);
}
