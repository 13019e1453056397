#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"
#include "shell/GlobalData.h"

namespace dl {
class GameObject;
class Image;
class Text;
}  // namespace dl

// The mission pick's own controller: its toast for refusals, the overlay shown while a battle
// loads, and the way home.
class MissionPanel : public dl::BehaviourOf<MissionPanel> {
 public:
  static constexpr const char* kKind = "MissionPanel";

  std::vector<dl::Image*> imgs;
  std::vector<dl::Image*> ims;
  dl::GameObject* loading = nullptr;
  int sid = 0;
  static inline MissionPanel* st = nullptr;
  dl::Text* txt = nullptr;
  dl::Image* out_back = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;

  void gotoHome();
  void showToast(const std::string& text, int duration);
  dl::Routine showToastCOR(std::string text, int duration);
  void MissionSelect();
  // Whether a toast is on screen (its text is enabled).
  bool toastShowing() const;

  static void registerOps();

 private:
  dl::Current<MissionPanel> current_{st};
};
