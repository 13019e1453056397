#include "shell/SLoader.h"

#include "platform/core/Scene.h"
#include "shell/SID.h"

SLoader::State& SLoader::state() { return dl::Engine::get().part<State>(); }

void SLoader::Load(int sid) {
  state().onLoaderCallback = [sid] {
    dl::GameObject& o = dl::Engine::get().scene().create("loading");
    auto& host = o.add<LoadingMono>();
    host.startRoutine(LoadSceneAsync(sid));
  };
  state().requested = sid;
  // A loading scene that has been switched to but has not run yet picks up the new action itself;
  // switching to it again would throw away the copy that takes the action.
  dl::Engine& e = dl::Engine::get();
  if (e.sceneId() == SID::LoadScreen && e.sceneFrames() == 0) return;
  e.loadScene(SID::LoadScreen);
}

dl::Routine SLoader::LoadSceneAsync(int sid) {
  co_await dl::frames(1);
  state().asyncOperation = dl::Engine::get().loadSceneAsync(sid);
  while (state().asyncOperation && !state().asyncOperation->done) co_await dl::frames(1);
  // A scene that cannot be built would leave the player on the loading bar for good; the menu
  // is where they can go on (unless the menu itself is what failed).
  if (state().asyncOperation && !state().asyncOperation->error.empty()) {
    state().asyncOperation.reset();
    if (sid != SID::Menu) Load(SID::Menu);
  }
}

float SLoader::getLoadingProgress() {
  if (!state().asyncOperation) return 0;
  float p = state().asyncOperation->progress;
  if (p == 1.0f) state().asyncOperation.reset();
  return p;
}

void SLoader::LoaderCallback() {
  if (!state().onLoaderCallback) return;
  auto action = std::move(state().onLoaderCallback);
  state().onLoaderCallback = nullptr;
  action();
}
