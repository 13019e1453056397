#pragma once
#include <functional>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

// Switches scenes through the loading scene, which shows a bar while the target loads behind it.
class SLoader {
 public:
  // Hosts the background load on a fresh object of the loading scene.
  class LoadingMono : public dl::BehaviourOf<LoadingMono> {
   public:
    static constexpr const char* kKind = "LoadingMono";
  };

  // What a switch under way keeps, one for each engine.
  struct State {
    std::function<void()> onLoaderCallback;
    std::shared_ptr<dl::AsyncLoad> asyncOperation;
    int requested = -1;  // the scene most recently asked for through Load; -1 until then
  };
  static State& state();  // the running engine's

  static void Load(int sid);
  static dl::Routine LoadSceneAsync(int sid);
  static float getLoadingProgress();
  static void LoaderCallback();
};
