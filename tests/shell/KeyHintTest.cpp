// Key marks on the controls a key reaches: on every screen that shows them, at the smallest and
// the largest UI size, a mark hides neither the small pictures of its control (the lock of an item
// not bought yet) nor its label.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/MissionController.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/store/PrefsStore.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

namespace {
struct Rect {
  float x0, y0, x1, y1;
  bool overlaps(const Rect& r) const { return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1; }
};

struct HintCase {
  const char* label;
  int scene;
  int mission;         // 0: not a battle
  const char* callUp;  // a control tapped before looking
  bool finish;         // the mission ends lost before looking: the result box
};

const HintCase kCases[] = {
    {"act1_panel_and_coins", SID::Act1, 3, nullptr, false},  // the coin panel opens by itself
    {"act1_paused", SID::Act1, 1, "menu_btn", false},        {"act1_result", SID::Act1, 1, nullptr, true},
    {"act2_panel_and_coins", SID::Act2, 13, nullptr, false}, {"menu_quit", SID::Menu, 0, "quit", false},
    {"login_terms", SID::Login, 0, nullptr, false},
};

size_t glyphs(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

class KeyHintTest : public GameFixture, public ::testing::WithParamInterface<HintCase> {
 protected:
  void show(int percent) {
    const HintCase& c = GetParam();
    boot();
    engine->prefs().setInt("ui_scale", percent);
    for (const char* tut : {"tut_1", "tut_3", "tut_13"}) engine->prefs().setInt(tut, 1);
    engine->prefs().setInt("coins", 5000);
    ctx().shared().act = c.mission > 12 ? 2 : 1;
    ctx().shared().mis = c.mission;
    ctx().shared().init_gamepoints = 300;
    // Some items bought, some locked: the marks of both kinds show.
    ctx().shared().idata.clear();
    for (const char* item : {GlobalData::TALOS, GlobalData::GUNPAD, GlobalData::BOOSTER})
      ctx().shared().idata[item] = true;
    engine->loadSceneNow(c.scene);
    ticks(90);
    if (c.callUp) {
      dl::GameObject* b = engine->scene().find(c.callUp, true);
      ASSERT_NE(b, nullptr) << c.callUp;
      engine->tap(engine->screenCentre(*b));
    }
    if (c.finish) {
      ASSERT_NE(MissionController::in(engine->scene()), nullptr);
      MissionController::in(engine->scene())->session.life = 0;
      MissionController::in(engine->scene())->finMission();
    }
    ticks(120);
  }

  Rect screenRect(const dl::GameObject& o, dl::Vec2 lo, dl::Vec2 hi) {
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (dl::Vec2 p : {lo, hi, dl::Vec2(lo.x, hi.y), dl::Vec2(hi.x, lo.y)}) {
      dl::Vec2 s = engine->toScreen(o, o.toWorld(p));
      r = {std::min(r.x0, s.x), std::min(r.y0, s.y), std::max(r.x1, s.x), std::max(r.y1, s.y)};
    }
    return r;
  }

  Rect pictureRect(const dl::GameObject& o) {
    const dl::Visual* v = o.get<dl::Visual>();
    const dl::Vec2 size = v->drawSize(), lo{-size.x * v->pivot.x, -size.y * v->pivot.y};
    return screenRect(o, lo, lo + size);
  }

  // Bold capitals run under 0.75 em wide; the glyphs fill about one em of height.
  Rect labelRect(const dl::GameObject& o) {
    const dl::Text& t = *o.get<dl::Text>();
    const float em = static_cast<float>(t.fontSize);
    const dl::Vec2 half =
        t.box.x > 0 ? t.box / 2.0f : dl::Vec2(0.375f * em * static_cast<float>(glyphs(t.text)), em / 2);
    return screenRect(o, dl::Vec2() - half, half);
  }
};

TEST_P(KeyHintTest, AMarkHidesNeitherTheLockNorTheLabelOfItsControl) {
  for (int percent : {100, 150}) {
    show(percent);
    if (HasFatalFailure()) return;
    int marks = 0, locks = 0;
    engine->scene().each(
        [&](dl::GameObject& cap) {
          if (cap.name != "key_hint" || cap.groupAlpha() <= 0.001f) return;
          ++marks;
          const dl::GameObject& control = *cap.parent();
          const Rect mark = pictureRect(cap);
          const float controlArea = engine->areaOf(control).x * engine->areaOf(control).y;
          for (const dl::GameObject* c : control.children()) {
            if (c == &cap || !c->activeInHierarchy()) continue;
            if (auto* t = c->get<dl::Text>(); t && !t->text.empty()) {
              EXPECT_FALSE(mark.overlaps(labelRect(*c)))
                  << percent << " %: the mark of " << control.name << " hides " << t->text;
            }
            const dl::Vec2 size = c->get<dl::Visual>() ? c->get<dl::Visual>()->drawSize() : dl::Vec2();
            // Small pictures are marks of their own; the control's big picture may lie under it.
            if (size.x * size.y <= 0 || size.x * size.y > controlArea / 4) continue;
            locks += c->name.rfind("locks[", 0) == 0;
            EXPECT_FALSE(mark.overlaps(pictureRect(*c)))
                << percent << " %: the mark of " << control.name << " hides " << c->name;
          }
        },
        true);
    EXPECT_GT(marks, 0) << percent << " %: no key mark shows";
    if (GetParam().scene == SID::Act1 || GetParam().scene == SID::Act2) {
      EXPECT_GT(locks, 0) << "no locked item to look at";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyHintTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
