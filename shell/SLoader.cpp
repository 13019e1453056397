#include "shell/SLoader.h"

#include "platform/Scene.h"
#include "shell/SID.h"

void SLoader::Load(int sid) {
  onLoaderCallback = [sid] {
    dl::GameObject& o = dl::Engine::get().scene().create("loading");
    auto& host = o.add<LoadingMono>();
    host.startRoutine(LoadSceneAsync(sid));
  };
  SID::cs = sid;
  dl::Engine::get().loadScene(SID::LoadScreen);
}

dl::Routine SLoader::LoadSceneAsync(int sid) {
  co_await dl::frames(1);
  asyncOperation = dl::Engine::get().loadSceneAsync(sid);
  while (asyncOperation && !asyncOperation->done) co_await dl::frames(1);
}

float SLoader::getLoadingProgress() {
  if (!asyncOperation) return 0;
  float p = asyncOperation->progress;
  if (p == 1.0f) asyncOperation.reset();
  return p;
}

void SLoader::LoaderCallback() {
  if (!onLoaderCallback) return;
  auto action = std::move(onLoaderCallback);
  onLoaderCallback = nullptr;
  action();
}
