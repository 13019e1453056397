/*
 * Gathers the registration of behaviour classes, operations and shell commands into one call.
 */
#include "shell/GameRegistry.h"

#include "online/PlayGame.h"
#include "platform/Ops.h"
#include "screens/Act.h"
#include "screens/SceneLink.h"
#include "shell/FontFix.h"
#include "shell/GlobalProcess.h"
#include "shell/InitData.h"
#include "shell/LoaderCallBack.h"
#include "shell/LoadingProgress.h"
#include "shell/SLoader.h"
#include "shell/ShellCommands.h"

void registerGame() {
  auto& ops = dl::Ops::get();
  ops.cls<SLoader::LoadingMono>();
  ops.cls<LoaderCallBack>();
  ops.cls<LoadingProgress>();
  ops.cls<FontFix>();
  ops.cls<GlobalProcess>();
  ops.cls<InitData>();
  ops.cls<Act>();
  // These three register through functions of their own, without using the ops reference taken
  // above.
  PlayGame::registerOps();
  SceneLink::registerOps();
  registerShellCommands();
}
