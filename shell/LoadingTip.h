#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {
class Text;
}

// Shows one of the loading scene's tips, a different one each time.
class LoadingTip : public dl::BehaviourOf<LoadingTip> {
 public:
  static constexpr const char* kKind = "LoadingTip";
  std::vector<std::string> tips;
  dl::Text* tip = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
};
