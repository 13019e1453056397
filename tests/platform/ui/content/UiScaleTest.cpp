// The UI size on every scene of the game: at 125 and 150 % every control stays inside the picture,
// none runs into a control or a tappable thing of the map (a pad site, a gun) it stood clear of at
// 100 %, and the size really changes something.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "online/HouseAdsClient.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "platform/net/Services.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picking.h"
#include "platform/ui/Slider.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

namespace {
struct Rect {
  float x0, y0, x1, y1;
};

struct Control {
  std::string name;
  Rect r;
  float zoom;
  bool modal;     // on a panel that dims the whole picture: it may cover what lies beneath
  int order = 0;  // drawn over what has a lower one
};

struct SceneCase {
  const char* label;
  int scene;
  int mission;         // 0: not a battle
  const char* callUp;  // a button pressed before looking: the pause menu, the coin panel, a gun
  bool grows;          // something must get larger at 150 %
};

const SceneCase kCases[] = {
    {"login", SID::Login, 0, nullptr, false},  // tight: its title and terms panel leave 5 % of room
    {"menu", SID::Menu, 0, nullptr, true},
    {"missionpick", SID::MissionPick, 0, nullptr, false},  // tight: the act cards fill the width
    {"act1", SID::Act1, 1, nullptr, true},
    {"act1_paused", SID::Act1, 1, "menu_btn", true},
    {"act1_coins", SID::Act1, 3, "coin_open", true},
    // CANCEL shows while something is picked; pad placement brings out the sites offered for sale.
    {"act1_gun_picked", SID::Act1, 1, "slot0", true},
    {"act1_pad_placement", SID::Act1, 1, "slot5", true},
    {"act2_gun_picked", SID::Act2, 13, "slot0", true},
    {"act2_pad_placement", SID::Act2, 13, "slot5", true},
    {"menustatic", SID::MenuStatic, 0, nullptr, true},
    {"upgrade", SID::Upgrade, 0, nullptr, true},
    {"upgrade_coins", SID::Upgrade, 0, "coin_free", true},
    {"market", SID::Market, 0, nullptr, true},
    {"market_coins", SID::Market, 0, "coin_free", true},
    {"act2", SID::Act2, 13, nullptr, true},
    {"settings", SID::Settings, 0, nullptr, true},
    {"help", SID::HelpPanel, 0, nullptr, true},
    {"loading", SID::LoadScreen, 0, nullptr, false},
};

constexpr float kSlack = 1;

bool apart(const Rect& a, const Rect& b) {
  return a.x1 <= b.x0 + kSlack || b.x1 <= a.x0 + kSlack || a.y1 <= b.y0 + kSlack || b.y1 <= a.y0 + kSlack;
}

bool onScreen(const Rect& r) { return r.x1 > 0 && r.x0 < dl::Engine::kWidth && r.y1 > 0 && r.y0 < dl::Engine::kHeight; }

bool inside(const Rect& r) {
  return r.x0 >= -kSlack && r.y0 >= -kSlack && r.x1 <= dl::Engine::kWidth + kSlack &&
         r.y1 <= dl::Engine::kHeight + kSlack;
}
}  // namespace

class UiScaleTest : public GameFixture, public ::testing::WithParamInterface<SceneCase> {
 protected:
  // The visible controls of the scene as a player meets it at that size, in screen pixels.
  // With the desktop's advertisements in the new engine when `houseAds`.
  std::vector<Control> controlsAt(int percent, bool houseAds = false) {
    const SceneCase& c = GetParam();
    boot();
    if (houseAds)
      engine->services().ads = std::make_unique<dl::HouseAdsClient>(engine->mainQueue(), dl::HouseAdSettings{});
    engine->prefs().setInt("ui_scale", percent);
    engine->prefs().setInt("tut_1", 1);
    engine->prefs().setInt("tut_3", 1);
    engine->prefs().setInt("tut_13", 1);
    ctx().shared().act = c.mission > 12 ? 2 : 1;
    ctx().shared().mis = c.mission;
    ctx().shared().init_gamepoints = 1500;  // enough for a pad
    ctx().shared().idata[GlobalData::TALOS] = ctx().shared().idata[GlobalData::GUNPAD] = true;
    engine->loadSceneNow(c.scene);
    // Long enough for panels that slide or fade in to settle.
    ticks(90);
    if (c.callUp) {
      dl::GameObject* b = engine->scene().find(c.callUp, true);
      EXPECT_NE(b, nullptr) << c.callUp;
      if (b) engine->tap(engine->screenCentre(*b));
      ticks(90);
    }
    std::vector<Control> out;
    engine->scene().each(
        [&](dl::GameObject& o) {
          if (!o.ui || (!o.get<dl::Button>() && !o.get<dl::Slider>()) || o.groupAlpha() <= 0.001f) return;
          auto* v = o.get<dl::Visual>();
          out.push_back({o.name, rectOf(o), o.lossyScale().y, onDimmedPanel(o), v ? v->order : 0});
        },
        true);
    // What the map offers to a tap, hidden sites included: they catch taps as soon as they show.
    engine->scene().each(
        [&](dl::GameObject& o) {
          dl::Vec2 lo, hi;
          if (o.ui || !dl::Picking::catchesTaps(o) || !engine->tapBox(o, lo, hi)) return;
          out.push_back({o.parent() ? o.parent()->name : o.name, {lo.x, lo.y, hi.x, hi.y}, 1, false});
        },
        true);
    return out;
  }

  bool onDimmedPanel(const dl::GameObject& o) {
    for (const dl::GameObject* a = o.parent(); a; a = a->parent())
      for (const dl::GameObject* c : a->children())
        // A dim catches the taps meant for what lies beneath; a background does not.
        if (auto* img = c->get<dl::Image>(); img && img->raycast) {
          Rect r = rectOf(*c);
          if (r.x1 - r.x0 >= dl::Engine::kWidth && r.y1 - r.y0 >= dl::Engine::kHeight) return true;
        }
    return false;
  }

  Rect rectOf(const dl::GameObject& o) {
    dl::Vec2 area = engine->areaOf(o), pivot{0.5f, 0.5f};
    if (auto* v = o.get<dl::Visual>(); v && !o.get<dl::Button>()) pivot = v->pivot;
    const dl::Vec2 lo{-area.x * pivot.x, -area.y * pivot.y}, hi = lo + area;
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (dl::Vec2 p : {lo, hi, dl::Vec2(lo.x, hi.y), dl::Vec2(hi.x, lo.y)}) {
      dl::Vec2 s = engine->toScreen(o, o.toWorld(p));
      r = {std::min(r.x0, s.x), std::min(r.y0, s.y), std::max(r.x1, s.x), std::max(r.y1, s.y)};
    }
    return r;
  }
};

TEST_P(UiScaleTest, ControlsStayInsideThePictureAndClearOfEachOther) {
  const std::vector<Control> base = controlsAt(100);
  for (int percent : {125, 150}) {
    const std::vector<Control> now = controlsAt(percent);
    ASSERT_EQ(now.size(), base.size()) << percent << " %";
    float largest = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      const Control &c = now[i], &b = base[i];
      largest = std::max(largest, c.zoom / b.zoom);
      // A panel parked outside until called up is not on show yet.
      if (!onScreen(b.r)) continue;
      EXPECT_TRUE(inside(c.r)) << percent << " %: " << c.name << " leaves the picture: " << c.r.x0 << "," << c.r.y0
                               << " to " << c.r.x1 << "," << c.r.y1;
      for (size_t j = i + 1; j < now.size(); ++j)
        if (onScreen(base[j].r) && apart(b.r, base[j].r) && c.modal == now[j].modal) {
          EXPECT_TRUE(apart(c.r, now[j].r)) << percent << " %: " << c.name << " runs into " << now[j].name;
        }
    }
    if (GetParam().grows && percent == 150) {
      EXPECT_GT(largest, 1.1f) << "nothing grew";
    }
  }
}

// Where a scene shows the banner strip at the bottom, no control of it lies beneath, at any size.
TEST_P(UiScaleTest, TheBannerStripCoversNoControl) {
  for (int percent : {100, 125, 150}) {
    const std::vector<Control> controls = controlsAt(percent, true);  // long enough for the banner to load
    const dl::GameObject* strip = engine->persistent().find("ad_strip", true);
    const bool wanted = GetParam().scene == SID::Upgrade || GetParam().scene == SID::Market;
    ASSERT_EQ(strip != nullptr, wanted) << percent << " %";
    if (!strip) continue;
    const Rect banner = rectOf(*strip);
    const int bannerOrder = strip->get<dl::Visual>()->order;
    for (const Control& c : controls) {
      // A dialogue drawn over the banner is not covered by it.
      if (onScreen(c.r) && !c.modal && c.order <= bannerOrder) {
        EXPECT_TRUE(apart(c.r, banner)) << percent << " %: the banner covers " << c.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, UiScaleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
