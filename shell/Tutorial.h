#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {
class Animator;
class Image;
class Text;
class VideoPlayer;
}  // namespace dl

// The dialogue panel that slides in the first time a player reaches a screen and explains it,
// one tapped line at a time. Each dialogue plays to its end once per player.
//
// A line is plain text, "@v#clip#text" (a looping clip beside the text), "@i#sprite#text" (a
// picture beside the text), or any other "@..." line, which shows nothing and costs one tap.
class Tutorial : public dl::BehaviourOf<Tutorial> {
 public:
  static constexpr const char* kKind = "Tutorial";
  static constexpr int kStartDelay = 120;  // frame ticks from begin() to the first line
  static constexpr double kLetterSeconds = 0.02;

  using Lines = std::optional<std::vector<std::string>>;

  dl::Text* msg = nullptr;
  // Dialogues by screen; unset when the scene does not carry them.
  Lines a1m1, a1m2, a1m3, a1m12, a1m13, a1m16, up, mr;
  dl::Animator* op = nullptr;  // flag "come": in or out
  dl::Image* vid = nullptr;
  dl::VideoPlayer* v = nullptr;
  dl::Image* img = nullptr;
  std::map<int, bool> ht;  // dialogue id -> still to be played
  bool tut_Start = false;
  int tut_id = 0;
  int did = 0;
  int sec = 0;

  void describe(dl::Fields& f) override;
  void awake() override;
  void update() override;

  void begin();
  void nxtDialog();
  dl::Routine typeSen(std::string s);

  // The dialogue ids in the order their keys are read: upgrades, market, then missions.
  static const std::vector<int>& ids();
  // The lines of dialogue `id`, or null when the id has none or the scene left them unset.
  const std::vector<std::string>* dialogue(int id) const;
  static void registerOps();

 private:
  void setUp();
  void show(dl::Image* which, bool on);
  void say(const std::string& text);
  bool setUp_ = false;
};
