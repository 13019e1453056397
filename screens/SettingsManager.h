#pragma once
#include "platform/Behaviour.h"

namespace dl {
class Slider;
class Text;
}  // namespace dl

// The settings screen: music and sound-effect volumes, stored and applied to the shared players
// as the sliders move.
class SettingsManager : public dl::BehaviourOf<SettingsManager> {
 public:
  static constexpr const char* kKind = "SettingsManager";

  dl::Slider* mv = nullptr;
  dl::Slider* fxv = nullptr;
  // Percent readouts beside the sliders; optional.
  dl::Text* mvl = nullptr;
  dl::Text* fxvl = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;

  void mvValueChangeCheck();
  void fxvValueChangeCheck();

  static void registerOps();

 private:
  void showPercents();
};
