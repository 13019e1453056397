// The mission pick on its real scene: which act it opens on, what each mission button shows after
// its reveal, the refusals, and the background swap.
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "screens/Act.h"
#include "screens/MissionData.h"
#include "screens/MissionPanel.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {
constexpr int kAllRevealed = 40;  // the twelfth button shows on tick 36
const char* kAirRefusal = "You must have air support before start the second war";
}  // namespace

class MissionPickTest : public GameFixture {
 protected:
  // Opens the screen on a save holding `prog` and these star counts.
  void open(int prog, const std::map<int, int>& stars = {}) {
    PlayerRecord::Progress::setProg(prog);
    for (auto [mission, n] : stars) PlayerRecord::Progress::setMissionStars(mission, n);
    engine->loadSceneNow(SID::MissionPick);
  }

  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  MissionData& button(int slot) {
    dl::GameObject* o = object("miss_" + std::to_string(slot));
    EXPECT_NE(o, nullptr) << "miss_" << slot;
    return *o->get<MissionData>();
  }
  Act& act(int aid) { return *object("act_" + std::to_string(aid))->get<Act>(); }
  std::string text(const std::string& name) { return object(name)->get<dl::Text>()->text; }
  MissionPanel& panel() { return *MissionPanel::st; }

  int filledStars(MissionData& m) {
    int n = 0;
    for (dl::Image* s : {m.st1, m.st2, m.st3}) {
      EXPECT_TRUE(s->enabled);
      if (s->sprite == "star_fill") ++n;
      else EXPECT_EQ(s->sprite, "star_empty");
    }
    return n;
  }

  // What one revealed button must show.
  struct Expect {
    bool open;
    bool next;
    int stars;
  };
  void checkButton(int slot, int actNo, const Expect& e) {
    SCOPED_TRACE("act " + std::to_string(actNo) + " slot " + std::to_string(slot));
    MissionData& m = button(slot);
    ASSERT_TRUE(m.face()->enabled);
    EXPECT_EQ(m.face()->sprite, e.open ? Act::missSprite(actNo) : std::string(Act::kLockSprite));
    EXPECT_EQ(m.unlocked, e.open);
    EXPECT_EQ(m.back->enabled, e.next);
    EXPECT_EQ(filledStars(m), e.stars);
    EXPECT_EQ(m.lvl->text, std::to_string(MissionData::missionNumber(slot, actNo)));
  }
};

// "prog" picks the act the screen opens on and splits the buttons into open, next and locked;
// the stars follow "mis" + N, where only 1 to 3 fill anything.
TEST_F(MissionPickTest, ButtonsFollowProgressAndStars) {
  const std::map<int, int> stars = {{1, 3}, {2, 1}, {3, 0}, {4, 4}, {5, 2}, {12, 3}, {13, 2}, {15, 3}, {24, 1}};
  struct Case {
    int prog;
    int opensOn;
  };
  for (const Case& c : std::vector<Case>{{1, 1}, {13, 2}, {25, 2}}) {
    SCOPED_TRACE("prog " + std::to_string(c.prog));
    SetUp();
    open(c.prog, c.prog == 1 ? std::map<int, int>{} : stars);
    ticks(kAllRevealed);
    ASSERT_EQ(ctx().shared().act, c.opensOn);
    EXPECT_TRUE(act(c.opensOn).shine->enabled);
    EXPECT_FALSE(act(3 - c.opensOn).shine->enabled);
    EXPECT_EQ(object("minimap")->get<dl::Image>()->sprite, Act::mapSprite(c.opensOn));
    EXPECT_EQ(text("mn"), act(c.opensOn).mname);

    // Then the other act, then back: each selection shows that act's buttons anew.
    for (int actNo : {c.opensOn, 3 - c.opensOn}) {
      if (actNo != ctx().shared().act) {
        act(actNo).gotoAct(actNo);
        ticks(kAllRevealed);
      }
      for (int slot = 1; slot <= 12; ++slot) {
        const int n = MissionData::missionNumber(slot, actNo);
        auto it = stars.find(n);
        int want = c.prog == 1 || it == stars.end() || it->second > 3 ? 0 : it->second;
        if (n > c.prog) want = 0;  // a locked button never fills its stars
        checkButton(slot, actNo, {n <= c.prog, n == c.prog, want});
      }
    }
  }
}

// A win with fewer than ten lives leaves the next mission locked; that button alone says how to
// open it.
TEST_F(MissionPickTest, TheMissionALesserWinLeftLockedSaysHowToOpenIt) {
  struct Case {
    int prog;
    std::map<int, int> stars;
    int actNo;
    int hintedSlot;  // 0: no button shows the hint
  };
  const std::vector<Case> cases = {
      {3, {{1, 3}, {2, 3}, {3, 2}}, 1, 4},  // mission 3 won with two stars: mission 4 tells
      {3, {{1, 3}, {2, 3}}, 1, 0},          // mission 3 not won yet: nothing to tell
      {1, {}, 1, 0},                        // a new player
      {12, {{12, 1}}, 2, 1},                // the night's first mission, after a one-star mission 12
      {25, {{24, 1}}, 2, 0},                // everything open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("prog " + std::to_string(c.prog) + " act " + std::to_string(c.actNo));
    SetUp();
    open(c.prog, c.stars);
    ticks(kAllRevealed);
    if (ctx().shared().act != c.actNo) {
      act(c.actNo).gotoAct(c.actNo);
      ticks(kAllRevealed);
    }
    for (int slot = 1; slot <= 12; ++slot) {
      dl::GameObject* hint = button(slot).hint;
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->activeInHierarchy(), slot == c.hintedSlot) << "slot " << slot;
    }
    if (c.hintedSlot) {
      EXPECT_EQ(button(c.hintedSlot).hint->children().at(0)->get<dl::Text>()->text,
                "Win with all 10 lives to open the next mission");
    }
  }
}

// A button is hidden and takes no taps until its own tick: slot k shows 3k ticks after the
// selection, which on opening is the first tick.
TEST_F(MissionPickTest, ButtonsRevealOneAfterAnother) {
  open(25);
  ticks(2);
  EXPECT_FALSE(button(1).face()->enabled);
  EXPECT_FALSE(button(1).face()->obj().get<dl::Button>()->interactable);
  engine->tap(engine->screenCentre(button(1).face()->obj()));
  ticks(2);
  EXPECT_EQ(SLoader::state().requested, -1) << "a hidden button took a tap";
  EXPECT_TRUE(button(1).face()->enabled);
  EXPECT_TRUE(button(1).face()->obj().get<dl::Button>()->interactable);
  ticks(31);
  EXPECT_TRUE(button(11).face()->enabled);
  EXPECT_FALSE(button(12).face()->enabled);
  ticks(1);
  EXPECT_TRUE(button(12).face()->enabled);
  EXPECT_TRUE(button(12).a->getBool("trans"));
}

// Without the air gun an open act-2 mission only shows the toast; the mission number is still
// recorded. With it, the battle of act 2 loads behind the loading scene.
TEST_F(MissionPickTest, SecondWarNeedsAirSupport) {
  open(13);
  ticks(kAllRevealed);
  ASSERT_EQ(ctx().shared().act, 2);
  ASSERT_TRUE(button(1).unlocked);

  engine->tap(engine->screenCentre(button(1).face()->obj()));
  ticks(2);
  EXPECT_EQ(engine->sceneId(), SID::MissionPick);
  EXPECT_EQ(SLoader::state().requested, -1);
  EXPECT_TRUE(panel().toastShowing());
  EXPECT_EQ(text("toast_txt"), kAirRefusal);
  EXPECT_EQ(ctx().shared().mis, 13);
  EXPECT_FALSE(object("loading")->activeSelf());

  // A second refusal while the first shows is dropped.
  act(4).gotoAct(4);
  EXPECT_EQ(text("toast_txt"), kAirRefusal);
  // A locked mission does nothing at all.
  ctx().shared().mis = 0;
  button(2).gotoMission(2);
  EXPECT_EQ(ctx().shared().mis, 0);

  // The toast fades in, holds two seconds, fades out, and leaves its colours as they were.
  ticks(60 * 3 + 10);
  EXPECT_FALSE(panel().toastShowing());
  EXPECT_FALSE(object("toast_back")->activeSelf());

  ctx().shared().idata[GlobalData::ZAT] = true;
  button(1).gotoMission(1);
  EXPECT_EQ(SLoader::state().requested, SID::Act2);
  EXPECT_TRUE(object("loading")->activeSelf());
  EXPECT_EQ(ctx().shared().mis, 13);
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::LoadScreen);
}

// An act-1 mission needs nothing more: the number and the act are recorded for the battle.
TEST_F(MissionPickTest, FirstWarMissionLoadsItsBattle) {
  open(5);
  ticks(kAllRevealed);
  button(5).gotoMission(5);
  EXPECT_EQ(ctx().shared().mis, 5);
  EXPECT_EQ(ctx().shared().act, 1);
  EXPECT_EQ(SLoader::state().requested, SID::Act1);
}

// Acts 3 to 5 answer with their toast and show their title, while the playable act stays
// selected with its buttons, map and highlight untouched.
TEST_F(MissionPickTest, LaterWarsAreComingSoon) {
  struct Case {
    int aid;
    const char* toast;
  };
  for (const Case& c : std::vector<Case>{{3, "Third war is comming soon!"},
                                         {4, "Fourth war is comming soon!"},
                                         {5, "Fifth war is comming soon!"}}) {
    SCOPED_TRACE(c.aid);
    SetUp();
    open(3);
    ticks(kAllRevealed);
    const int frBefore = button(1).fr;
    act(c.aid).gotoAct(c.aid);
    ticks(1);
    EXPECT_EQ(text("toast_txt"), c.toast);
    EXPECT_EQ(text("mn"), act(c.aid).mname);
    EXPECT_EQ(text("md"), act(c.aid).mdesc);
    EXPECT_FALSE(act(c.aid).mname.empty());
    EXPECT_EQ(ctx().shared().act, 1);
    EXPECT_TRUE(act(1).shine->enabled);
    EXPECT_FALSE(act(c.aid).shine->enabled);
    EXPECT_EQ(object("minimap")->get<dl::Image>()->sprite, "map1");
    EXPECT_EQ(button(1).fr, frBefore + 1) << "the buttons were reset";
    checkButton(3, 1, {true, true, 0});
  }
}

// Tapping the selected act again changes nothing: no reset, no sound, no fade.
TEST_F(MissionPickTest, SelectedActIgnoresASecondTap) {
  open(1);
  ticks(kAllRevealed);
  const int fr = button(1).fr;
  act(1).gotoAct(1);
  EXPECT_EQ(button(1).fr, fr);
  EXPECT_TRUE(button(1).face()->enabled);
  EXPECT_EQ(act(1).id, 0);
}

// Opening the screen clears the chosen mission and the act until an element selects one; the
// background fades out, changes picture once 20 ticks of the fade-out have passed, and fades in.
TEST_F(MissionPickTest, BackgroundSwapsAfterTheFadeOut) {
  ctx().shared().mis = 7;
  open(13);
  ticks(1);
  EXPECT_EQ(ctx().shared().mis, 0);
  auto* back = object("mback")->get<dl::SpriteRenderer>();
  auto* an = object("mback")->get<dl::Animator>();
  ticks(kAllRevealed);
  EXPECT_EQ(back->sprite, Act::backSprite(2));
  EXPECT_FALSE(an->getBool("fade"));
  EXPECT_FALSE(object("loading")->activeSelf());
  ticks(60);
  EXPECT_TRUE(an->isState("shown"));

  act(1).gotoAct(1);
  EXPECT_TRUE(an->getBool("fade"));
  int swappedAfter = 0;
  for (int t = 1; t <= 60 && back->sprite == Act::backSprite(2); ++t) {
    ticks(1);
    swappedAfter = t;
  }
  EXPECT_EQ(back->sprite, Act::backSprite(1));
  EXPECT_EQ(swappedAfter, Act::animLeangth + 1);  // the state changes on the tick after the flag
  EXPECT_FALSE(an->getBool("fade"));
  EXPECT_EQ(act(1).id, 0);

  // A second selection during the fade owns the swap: the act chosen last is the one shown.
  ticks(60);
  act(2).gotoAct(2);
  ticks(5);
  act(1).gotoAct(1);
  ticks(80);
  EXPECT_EQ(back->sprite, Act::backSprite(1));
  EXPECT_TRUE(an->isState("shown"));
}

// Home goes straight to the returning main menu.
TEST_F(MissionPickTest, HomeGoesToTheMenu) {
  open(1);
  ticks(2);
  panel().gotoHome();
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::MenuStatic);
  EXPECT_EQ(SLoader::state().requested, -1);
}
