#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "shell/GlobalData.h"

namespace dl {
class Animator;
class Image;
class SpriteRenderer;
class Text;
}  // namespace dl
class MissionData;

// An act element of the mission pick: selecting it shows the act's title, map and missions and
// cross-fades the big background. The selected act outlives the scene.
class Act : public dl::BehaviourOf<Act> {
 public:
  static constexpr const char* kKind = "Act";

  dl::Image* shine = nullptr;
  std::vector<MissionData*> ms;
  dl::SpriteRenderer* mback = nullptr;
  dl::Image* minimap = nullptr;
  dl::Text* mn = nullptr;
  dl::Text* md = nullptr;
  std::string mname;
  std::string mdesc;
  dl::Animator* an = nullptr;
  int aid = 0;
  int atime = 0;
  int sec = 0;
  // Frames of the background's fade-out after which its picture is swapped.
  static constexpr int animLeangth = 20;
  // The act whose background swap is under way, 0 when none.
  int id = 0;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  void gotoAct(int act);

  // Picture names by act.
  static std::string backSprite(int act);
  static std::string mapSprite(int act);
  static std::string missSprite(int act);
  static constexpr const char* kLockSprite = "act_1_lock_miss";
  // The refusal of an act that is not playable yet, "" for acts 1 and 2.
  static std::string comingSoon(int act);

  // Registers the mission pick's three classes and their operations.
  static void registerOps();

 private:
  void swapBack();
};
