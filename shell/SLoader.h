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

  static inline std::function<void()> onLoaderCallback;
  static inline std::shared_ptr<dl::AsyncLoad> asyncOperation;

  static void Load(int sid);
  static dl::Routine LoadSceneAsync(int sid);
  static float getLoadingProgress();
  static void LoaderCallback();
};
