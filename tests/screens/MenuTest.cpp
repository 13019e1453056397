// The main menu, the settings screen and the help screen on the real scenes: what a player taps,
// and what is stored and heard afterwards.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "GameFixture.h"
#include "battle/MissionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Browser.h"
#include "platform/net/Services.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "screens/MenuController.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace fs = std::filesystem;

namespace {

// Undoes the sRGB gamma of the three channels, then weighs them by how bright the eye finds them.
// Channels run from 0 to 1; black gives 0 and white gives 1, as the weights add up to 1.
double luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The contrast ratio of two colours as web guidelines measure it: 1 (none) to 21.
// What a label must reach against what lies behind it (bold labels of 18 px and more).
constexpr double kReadable = 4.0;

// The brighter colour goes on top, so the order of the arguments doesn't matter. White on black
// gives (1 + 0.05) / (0 + 0.05) = 21. Alpha is not looked at, so pass colours as they finally
// appear.
double contrast(const dl::Color& a, const dl::Color& b) {
  const double la = luminance(a.r, a.g, a.b), lb = luminance(b.r, b.g, b.b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class MenuTest : public GameFixture {
 protected:
  // The recorder outlives a test body, and the one set below holds a reference to a local vector;
  // clearing it here keeps a later test from writing to a vector that is gone.
  void TearDown() override {
    GameFixture::TearDown();
    dl::setOpenUrlRecorder(nullptr);
  }
  // The old engine is destroyed before the next one boots, so two never run side by side. Pointers
  // to scene objects or players taken before this call must not be used after it.
  void reboot(const std::string& dir) {
    engine.reset();
    boot(dir);
  }
  // Loads a scene and lets its entrance animations settle.
  void enter(int sid) {
    engine->loadSceneNow(sid);
    ticks(40);
    // A fatal assertion leaves only this helper, so the calling test still runs on when the scene
    // is wrong.
    ASSERT_EQ(engine->sceneId(), sid);
  }
  // Has to find hidden objects too: tests ask closed boxes and locks for activeSelf().
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  void tap(const std::string& name) {
    dl::GameObject* o = object(name);
    ASSERT_NE(o, nullptr) << name;
    // Asks the hit test first, so a button covered by something else fails here by name instead of
    // passing the tap to whatever lies on top.
    ASSERT_EQ(engine->tapTarget(engine->screenCentre(*o)), o) << name << " cannot be tapped";
    engine->tap(engine->screenCentre(*o));
  }
  // An empty string stands for a missing or hidden toast, so comparing with "" checks that none is
  // up.
  std::string toast() {
    dl::GameObject* t = object("txt");
    return t && t->activeSelf() ? t->get<dl::Text>()->text : "";
  }
  // Exact match, alpha included: a button counts as open only with no tint at all.
  static bool white(const dl::Color& c) { return c == dl::Color{1, 1, 1, 1}; }

  // The colour a player sees behind a label's centre: every canvas image drawn before the label
  // that covers that point, sampled from its sprite and laid over the one before.
  dl::Color behind(const dl::GameObject& label) {
    // Repeats the blending on the CPU for this one point, starting from opaque black.
    const dl::Vec2 at = engine->screenCentre(label);
    dl::Color seen{0, 0, 0, 1};
    for (const dl::DrawItem& d : engine->drawList(true)) {
      // The list runs back to front, so whatever comes after the label lies over it and must not
      // count.
      if (d.obj == &label) break;
      auto* img = dynamic_cast<dl::Image*>(d.comp);
      const dl::RgbaImage* px = img ? engine->sprites().find(img->sprite) : nullptr;
      // Items that are not images, and images whose sprite has no pixels, add nothing to the
      // colour.
      if (!px || px->w == 0) continue;
      const dl::Vec2 size = img->drawSize(), scale = d.obj->lossyScale(), c = engine->screenCentre(*d.obj);
      const float w = size.x * scale.x, h = size.y * scale.y;
      // Turns the point into a fraction of the image, from its top left corner. The pivot's y
      // counts from the bottom while v grows downwards, hence 1 - pivot.y. With w 200, pivot.x 0.5
      // and c.x 300 the left edge is at 200, so at.x 350 gives u = 0.75.
      const float u = (at.x - (c.x - w * img->pivot.x)) / w, v = (at.y - (c.y - h * (1 - img->pivot.y))) / h;
      // Leaving out 1 itself keeps the row and column below inside the picture.
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      // Whole rows first, then the column, at four bytes a pixel. In a 100 by 50 sprite, u 0.75
      // and v 0.5 pick column 75 of row 25: 4 * (25 * 100 + 75) = 10300.
      const size_t i = 4 * (static_cast<size_t>(v * px->h) * px->w + static_cast<size_t>(u * px->w));
      // Pixel, tint and group opacity multiply, so a faded group lets the layers below show
      // through.
      const float a = px->px[i + 3] / 255.0f * img->color.a * d.obj->groupAlpha();
      // Moves the colour towards the tinted pixel by a: half-opaque white over black gives 0.5,
      // and a of 1 replaces what was there.
      seen.r += (px->px[i] / 255.0f * img->color.r - seen.r) * a;
      seen.g += (px->px[i + 1] / 255.0f * img->color.g - seen.g) * a;
      seen.b += (px->px[i + 2] / 255.0f * img->color.b - seen.b) * a;
    }
    return seen;
  }
  // A missing label gives 0, which is below any real contrast and so fails the caller's check as
  // well.
  double readability(const std::string& name) {
    dl::GameObject* o = object(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? contrast(o->get<dl::Text>()->color, behind(*o)) : 0;
  }
};

// Prog 1 is the closed case and 2 the first open one; 7 shows the gate stays open further on.
TEST_F(MenuTest, UpgradeAndMarketStayClosedUntilTheFirstWin) {
  struct Case {
    int prog;
    const char* button;
    int target;
  };
  for (const Case& c :
       {Case{1, "upgrade", SID::Upgrade}, Case{1, "market", SID::Market}, Case{2, "upgrade", SID::Upgrade},
        Case{2, "market", SID::Market}, Case{7, "market", SID::Market}}) {
    SCOPED_TRACE(std::string(c.button) + " with prog " + std::to_string(c.prog));
    reboot("");
    engine->prefs().setInt(PlayerRecord::Progress::PROG, c.prog);
    // The closed branch expects -1 at its end, so the request has to start there.
    SLoader::state().requested = -1;
    enter(SID::Menu);
    const bool open = c.prog > 1;
    for (const char* b : {"upgrade", "market"}) {
      EXPECT_EQ(white(object(b)->get<dl::Image>()->color), open) << b;
      EXPECT_EQ(object(std::string(b) + "_lock")->activeSelf(), !open) << b;
    }
    ASSERT_NE(ctx().shared().wclick, nullptr);
    tap(c.button);
    if (open) {
      EXPECT_EQ(SLoader::state().requested, c.target);
      EXPECT_TRUE(ctx().shared().bclick->isPlaying());
      // The tap only records the request; the scene changes on the next tick, and to the loading
      // scene rather than straight to the target.
      ticks(1);
      EXPECT_EQ(engine->sceneId(), SID::LoadScreen);
    } else {
      EXPECT_TRUE(ctx().shared().wclick->isPlaying());
      EXPECT_FALSE(ctx().shared().bclick->isPlaying());
      ticks(30);
      EXPECT_EQ(toast(), "You must finish the first battle");
      EXPECT_EQ(engine->sceneId(), SID::Menu);
      EXPECT_EQ(SLoader::state().requested, -1);
    }
  }
}

// Missions is reached directly from here, without the loading scene in between.
TEST_F(MenuTest, TheReturnedMenuOpensOnTheSameRule) {
  engine->prefs().setInt(PlayerRecord::Progress::PROG, 3);
  enter(SID::MenuStatic);
  EXPECT_TRUE(white(object("upgrade")->get<dl::Image>()->color));
  EXPECT_EQ(MenuController::g->prog, 3);
  tap("missions");
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::MissionPick);
}

TEST_F(MenuTest, GamesServiceScreensNeedASignedInPlayer) {
  auto games = std::make_unique<FakeGames>();
  // The services take ownership of the fake; this plain pointer stays behind to switch signedIn
  // between the rounds.
  FakeGames* fake = games.get();
  ctx().services().install(std::move(games));
  for (bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    fake->signedIn = signedIn;
    enter(SID::MenuStatic);
    // The game's own screens open over the menu; the back gesture closes them, not the menu.
    for (auto [button, box] : {std::pair{"leaderboard", "leaderboard_box"}, {"achievements", "achievement_box"}}) {
      SCOPED_TRACE(button);
      tap(button);
      ticks(30);
      EXPECT_EQ(toast(), signedIn ? "" : "You have to sign up first");
      EXPECT_EQ(object(box)->activeSelf(), signedIn);
      // Signed in, this closes the box. Signed out there is no box to close, so the same gesture
      // raises the quit question.
      engine->back();
      ticks(1);
      EXPECT_FALSE(object(box)->activeSelf());
      EXPECT_EQ(object("quit_box")->activeSelf(), !signedIn) << "an open screen takes the back gesture first";
      if (!signedIn) engine->back();  // takes the quit question back
      // Both buttons give the same refusal, so a toast left over from the first would let the
      // second pass without showing its own.
      ticks(300);                     // the toast has gone
    }
  }
}

TEST_F(MenuTest, TheAnnouncementComesFromTheCloudWhenThereIsOne) {
  const std::string fromScene = "Hold the dust line, commander: not one raider gets through!";
  struct Case {
    const char* what;
    bool ok;
    bool exists;
    const char* value;  // as the cloud holds it, in JSON
    std::string shown;
  };
  // The failed read carries a text on purpose: it must be ignored because the read failed, not
  // because it was empty.
  const std::vector<Case> cases = {
      {"a text", true, true, "\"Double coins this weekend\"", "Double coins this weekend"},
      {"a number", true, true, "42", "42"},
      {"no value", true, false, "null", fromScene},
      {"a failed read", false, true, "\"never shown\"", fromScene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dl::CloudSnapshot answer;
    answer.exists = c.exists;
    answer.value = nlohmann::json::parse(c.value);
    auto cloud = std::make_unique<FakeCloud>(dl::Engine::get().mainQueue(), c.ok, answer);
    FakeCloud* fake = cloud.get();
    ctx().services().install(std::move(cloud));
    // Must be set before the scene loads, since the menu reads the announcement on entering.
    ctx().shared().db = fake->root();
    enter(SID::MenuStatic);
    // Comparing the whole list also proves there was a single read, with no second try after a
    // failure.
    EXPECT_EQ(fake->reads, std::vector<std::string>{"server_1/on_msg"});
    EXPECT_EQ(object("onmsg")->get<dl::Text>()->text, c.shown);
  }
}

TEST_F(MenuTest, PrivacyPolicyOpensTheSetAddress) {
  std::vector<std::string> opened;
  dl::setOpenUrlRecorder([&](const std::string& url) { opened.push_back(url); });
  enter(SID::MenuStatic);
  tap("privacy");
  EXPECT_EQ(opened, std::vector<std::string>{engine->settings().str("privacy_policy_url")});
  // Without this, an unset address would match itself in the check above.
  EXPECT_FALSE(opened.front().empty());
}

TEST_F(MenuTest, VolumesApplyAtOnceAndSurviveARestart) {
  // The process id keeps parallel runs apart, and the removal clears what an earlier run with the
  // same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("dustline-menu-" + std::to_string(getpid()));
  fs::remove_all(dir);
  reboot(dir.string());
  // The menu comes first because it makes the shared players that the settings screen then
  // changes.
  enter(SID::Menu);
  ASSERT_NE(ctx().shared().tmsc, nullptr);
  const float achievementWas = ctx().shared().achievement->volume();
  enter(SID::Settings);
  auto* mv = object("mv")->get<dl::Slider>();
  auto* fxv = object("fxv")->get<dl::Slider>();
  EXPECT_FLOAT_EQ(mv->value, ctx().shared().tmsc->volume());
  EXPECT_FLOAT_EQ(fxv->value, ctx().shared().bclick->volume());

  engine->setSliderValue(*mv, 0);
  engine->setSliderValue(*fxv, 0.3f);
  EXPECT_FLOAT_EQ(ctx().shared().tmsc->volume(), 0);
  std::vector<dl::AudioPlayer*> effects = {ctx().shared().bclick, ctx().shared().tick, ctx().shared().wclick,
                                           ctx().shared().msg_letter};
  effects.insert(effects.end(), ctx().shared().rps.begin(), ctx().shared().rps.end());
  // Four named players and nine in rps. The count fails when rps changes size, so the loop can't
  // quietly cover fewer.
  ASSERT_EQ(effects.size(), 13u);
  for (dl::AudioPlayer* p : effects) {
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->volume(), 0.3f) << p->clip;
  }
  // This player is not under the effects slider and keeps the volume it had.
  EXPECT_FLOAT_EQ(ctx().shared().achievement->volume(), achievementWas);
  EXPECT_EQ(object("mv_value")->get<dl::Text>()->text, "0%");
  EXPECT_EQ(object("fxv_value")->get<dl::Text>()->text, "30%");

  // A new process on the same save: the first menu makes the players at the stored volumes.
  reboot(dir.string());
  EXPECT_FLOAT_EQ(PlayerRecord::Settings::mv(), 0);
  EXPECT_FLOAT_EQ(PlayerRecord::Settings::fxv(), 0.3f);
  enter(SID::Menu);
  ASSERT_NE(ctx().shared().tmsc, nullptr);
  EXPECT_FLOAT_EQ(ctx().shared().tmsc->volume(), 0);
  EXPECT_FLOAT_EQ(ctx().shared().longReplyYesSir->volume(), 0.3f);
  enter(SID::Settings);
  EXPECT_FLOAT_EQ(object("mv")->get<dl::Slider>()->value, 0);
  EXPECT_FLOAT_EQ(object("fxv")->get<dl::Slider>()->value, 0.3f);
  // The engine goes before its folder, so nothing is still using the save when it is deleted.
  engine.reset();
  fs::remove_all(dir);
}

// No menu has run on this engine, so the sliders are checked against the saved values instead of
// against players.
TEST_F(MenuTest, SettingsOpenedAloneFollowTheSave) {
  engine->prefs().setFloat(PlayerRecord::Settings::MV, 0.2f);
  engine->prefs().setFloat(PlayerRecord::Settings::FXV, 0.9f);
  enter(SID::Settings);
  EXPECT_FLOAT_EQ(object("mv")->get<dl::Slider>()->value, 0.2f);
  EXPECT_FLOAT_EQ(object("fxv")->get<dl::Slider>()->value, 0.9f);
  tap("back");
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::MenuStatic);
}

// The first menu makes the shared players at the saved volumes, and the settings show theirs.
TEST_F(MenuTest, VolumesOutsideTheirRangeShowAndPlayAsTheNearestVolume) {
  // NaN has no nearest volume and becomes 0.5; infinity and -2 go to the ends of the range, and
  // 0.25 shows that a valid value passes unchanged.
  const struct {
    float stored;
    float volume;
    const char* shown;
  } cases[] = {{NAN, 0.5f, "50%"}, {INFINITY, 1, "100%"}, {-2, 0, "0%"}, {0.25f, 0.25f, "25%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // A fresh engine per case, because the players take their volume when the first menu makes
    // them.
    reboot("");
    engine->prefs().setFloat(PlayerRecord::Settings::MV, c.stored);
    engine->prefs().setFloat(PlayerRecord::Settings::FXV, c.stored);
    enter(SID::Menu);
    ASSERT_NE(ctx().shared().tmsc, nullptr);
    EXPECT_FLOAT_EQ(ctx().shared().tmsc->volume(), c.volume);
    EXPECT_FLOAT_EQ(ctx().shared().bclick->volume(), c.volume);
    enter(SID::Settings);
    EXPECT_FLOAT_EQ(object("mv")->get<dl::Slider>()->value, c.volume);
    EXPECT_EQ(object("mv_value")->get<dl::Text>()->text, c.shown);
    EXPECT_EQ(object("fxv_value")->get<dl::Text>()->text, c.shown);
  }
}

// Titles over the light sand of these screens stand on a plate of their own.
TEST_F(MenuTest, ScreenTitlesReadOverTheirBackground) {
  for (int sid : {SID::Settings, SID::HelpPanel, SID::Upgrade}) {
    enter(sid);
    EXPECT_GE(readability("title"), kReadable) << "scene " << sid;
  }
}

// The settings' tabs share the help's look, so both labels read whichever page shows.
TEST_F(MenuTest, SettingsTabLabelsReadOnEitherPage) {
  enter(SID::Settings);
  for (const char* tab : {"tab_controls", "tab_sound"}) {
    SCOPED_TRACE(tab);
    tap(tab);
    EXPECT_GE(readability("tab_sound_label"), kReadable);
    EXPECT_GE(readability("tab_controls_label"), kReadable);
  }
}

// The pages stand side by side in the pager; a tab glides it to its page and lights that tab.
TEST_F(MenuTest, HelpTabsGlideThePagerToTheirPage) {
  enter(SID::HelpPanel);
  auto* pager = object("help_pager")->get<dl::ScrollView>();
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->page(), 0);
  // Covers jumps both ways, the first and last page, and a second tap on the tab already chosen,
  // which must leave the pager where it is.
  for (int pick : {3, 1, 4, 0, 2, 2}) {
    SCOPED_TRACE("tab " + std::to_string(pick));
    tap("tab" + std::to_string(pick));
    // Lets the glide finish, as the offset is compared with its resting place.
    ticks(60);
    EXPECT_EQ(pager->page(), pick);
    // Pages are 1140 wide and the content moves left, so page 3 rests at -3420.
    EXPECT_FLOAT_EQ(pager->offset().x, -1140.0f * static_cast<float>(pick));
    for (int t = 0; t < 5; ++t) {
      const dl::Color c = object("tab" + std::to_string(t))->get<dl::Image>()->color;
      // White against this blue has a contrast of about 1.05 / 0.24 = 4.4, only a little above
      // kReadable, so a lighter blue could fail the label check.
      const dl::Color want = t == pick ? dl::Color{1, 1, 1, 1} : dl::Color{0, 0.44f, 1, 1};
      EXPECT_TRUE(c == want) << "tab" << t << " has " << c.r << " " << c.g << " " << c.b << " " << c.a;
      EXPECT_GE(readability("tab" + std::to_string(t) + "_label"), kReadable) << "tab" << t;
    }
  }
  tap("home");
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::MenuStatic);
}
