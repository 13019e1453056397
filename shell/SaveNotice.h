#pragma once
#include "platform/core/Behaviour.h"

namespace dl {
class Engine;
class Image;
class Text;
}  // namespace dl

// Tells the player what the save has to say (it cannot be written here, or writing failed again)
// in a toast over whatever screen shows. It lives outside the scenes, so a scene switch does not
// cut the toast off.
class SaveNotice : public dl::BehaviourOf<SaveNotice> {
 public:
  static constexpr const char* kKind = "SaveNotice";
  // Puts the toast's objects in place on the first frame.
  static void install(dl::Engine& e);
  void update() override;

 private:
  dl::Text* txt = nullptr;
  dl::Image* back = nullptr;
};
