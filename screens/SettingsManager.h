#pragma once
#include "platform/core/Behaviour.h"

namespace dl {
class Image;
class Slider;
class Text;
}  // namespace dl

// The settings screen: music and sound-effect volumes, stored and applied to the shared players
// as the sliders move, and whether the leak report shows after a phase.
class SettingsManager : public dl::BehaviourOf<SettingsManager> {
 public:
  static constexpr const char* kKind = "SettingsManager";

  dl::Slider* mv = nullptr;
  dl::Slider* fxv = nullptr;
  // Percent readouts beside the sliders; optional.
  dl::Text* mvl = nullptr;
  dl::Text* fxvl = nullptr;
  dl::Image* leaks = nullptr;  // ticked while the leak report shows; optional

  void describe(dl::Fields& f) override;
  void start() override;

  void mvValueChangeCheck();
  void fxvValueChangeCheck();
  void toggleLeaks();

  static void registerOps();

 private:
  void showPercents();
  void showLeaks();
};
