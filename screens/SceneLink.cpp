#include "screens/SceneLink.h"

#include "platform/Engine.h"
#include "platform/Ops.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {
bool known(int sid) { return sid >= 0 && sid < SID::Count; }
}  // namespace

void SceneLink::go(int sid) {
  if (known(sid)) dl::Engine::get().loadScene(sid);
}

void SceneLink::load(int sid) {
  if (known(sid)) SLoader::Load(sid);
}

void SceneLink::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<SceneLink>();
  ops.op<SceneLink>("go", &SceneLink::go);
  ops.op<SceneLink>("load", &SceneLink::load);
}
