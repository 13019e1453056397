#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/MissionController.h"
#include "platform/core/Animator.h"
#include "platform/render/Raster.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteLibrary.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

// Sprites drawn from the shared pages (and the stretched copies the software renderer keeps) give
// the very pixels of sprites drawn each from a texture of its own, frame after frame.
class SpritePagesTest : public GameFixture {
 protected:
  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<dl::SdlRenderer> draw;
    explicit Target(bool pages) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, dl::Engine::kWidth, dl::Engine::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
      renderer = SDL_CreateSoftwareRenderer(surface);
      draw = std::make_unique<dl::SdlRenderer>(renderer, pages);
    }
    ~Target() {
      draw.reset();
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    void frame(dl::Engine& e) {
      draw->draw(e);
      SDL_RenderPresent(renderer);
    }
  };

  // Draws `frames` frames one tick apart with both and names the first that differs.
  void expectSame(const std::string& what, int frames, bool hidden = false) {
    Target own(false), paged(true);
    const size_t bytes = static_cast<size_t>(own.surface->pitch) * static_cast<size_t>(own.surface->h);
    for (int f = 0; f < frames; ++f) {
      own.frame(*engine);
      paged.frame(*engine);
      ASSERT_EQ(std::memcmp(own.surface->pixels, paged.surface->pixels, bytes), 0) << what << ", frame " << f;
      ticks(1);
    }
    EXPECT_LE(paged.draw->drawCalls(), own.draw->drawCalls()) << what;
    // Under a backdrop the battle is left out; a few calls would be left without it.
    if (hidden) {
      EXPECT_LT(paged.draw->drawCalls() * 3, own.draw->drawCalls()) << what;
    }
  }
};

TEST_F(SpritePagesTest, EveryScreenLooksTheSame) {
  const struct {
    int scene;
    int seconds;  // of play before the frames are compared
    const char* what;
  } cases[] = {
      {SID::Login, 1, "login"},       {SID::Menu, 12, "menu and its demo battle"},
      {SID::Market, 1, "market"},     {SID::HelpPanel, 1, "help"},
      {SID::Upgrade, 1, "upgrades"},  {SID::MissionPick, 1, "mission pick"},
      {SID::Settings, 1, "settings"},
  };
  for (const auto& c : cases) {
    engine->loadSceneNow(c.scene);
    ticks(c.seconds * 60);
    expectSame(c.what, 4);
  }
}

// Units walk, turn and lose health (partly filled bars), guns turn and fire (rotated quads,
// particles), by day and by night.
TEST_F(SpritePagesTest, BattlesLookTheSame) {
  for (int act : {1, 2}) {
    ctx().shared().act = act;
    ctx().shared().mis = act == 1 ? 1 : 13;
    engine->loadSceneNow(act == 1 ? SID::Act1 : SID::Act2);
    ticks(30);
    MissionController::in(engine->scene())->session.autoPlay = true;
    MissionController::in(engine->scene())->startMission();
    ticks(25 * 60);
    expectSame(act == 1 ? "day battle" : "night battle", 4);
  }
}

// Behind the pause menu and the result box the battle stands blurred on a picture of its own that
// hides it: what lies beneath is left out, and every pixel stays the same.
TEST_F(SpritePagesTest, BackdropsLookTheSame) {
  ctx().shared().act = 1;
  ctx().shared().mis = 1;
  engine->loadSceneNow(SID::Act1);
  ticks(30);
  MissionController& m = *MissionController::in(engine->scene());
  m.session.autoPlay = true;
  m.startMission();
  ticks(20 * 60);
  m.session.pause = true;
  m.hud.menu->setBool("open", true);
  ticks(30);
  expectSame("pause menu", 4, true);
  m.session.pause = false;
  m.hud.menu->setBool("open", false);
  ticks(30);
  expectSame("battle again", 2);
  m.session.life = 0;
  m.finMission();
  ticks(2 * 60);
  expectSame("result box", 4, true);
}

// A backdrop's frame is a picture of its own, under a new name in every battle: once the battle
// is gone, its texture is taken by the next picture of that size instead of being held for good.
// (A size no screen's own picture has, so that only the second frame can take it.)
TEST_F(SpritePagesTest, ALeftBattlesBackdropTextureIsTakenByTheNext) {
  Target window(true);
  dl::SpriteLibrary& lib = engine->sprites();
  const auto frame = [] {
    constexpr int w = 1100, h = 600;
    return dl::RgbaImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
  };
  engine->loadSceneNow(SID::Login);
  window.frame(*engine);
  lib.put("~frame:first", frame());
  SDL_Texture* first = window.draw->sprite("~frame:first");
  ASSERT_NE(first, nullptr);
  lib.drop("~frame:first");
  engine->loadSceneNow(SID::Settings);
  window.frame(*engine);
  lib.put("~frame:next", frame());
  EXPECT_EQ(window.draw->sprite("~frame:next"), first);
}
