#pragma once
#include "platform/core/Behaviour.h"

namespace dl {
class Animator;
class Button;
class Image;
class Text;
}  // namespace dl

// One mission button of the mission pick: hidden after each act selection, revealed on its own
// frame as locked, open or next to play, with the stars the mission earned.
class MissionData : public dl::BehaviourOf<MissionData> {
 public:
  static constexpr const char* kKind = "MissionData";

  dl::Animator* a = nullptr;
  dl::Image* back = nullptr;
  dl::Image *st1 = nullptr, *st2 = nullptr, *st3 = nullptr;
  dl::Text* lvl = nullptr;
  // Under a mission that a lesser win left locked: how to open it.
  dl::GameObject* hint = nullptr;
  bool currentMiss = false;
  int soff = 0;
  int stime = 0;
  int fr = 0;
  bool unlocked = false;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;

  // Hides the button until its reveal comes round again; an act selection calls it.
  void reset();
  void gotoMission(int mid);

  // The button's own face: the image on the animated object.
  dl::Image* face() const;
  // The global mission number of a slot of an act.
  static int missionNumber(int slot, int act) { return slot + 12 * act - 12; }

  static void registerOps();

 private:
  void reveal();
  void showFace(bool on);
  void hideAll();
  static bool lockedByALesserWin(int n, int prog);
};
