#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/FullEngine.h"
#include "platform/host/SceneBuilder.h"
#include "platform/host/SpritesAhead.h"
#include "platform/render/Raster.h"
#include "platform/render/SpriteLibrary.h"

namespace fs = std::filesystem;

// A small game folder: two scenes, the first leading to the second without a loading screen, and
// sprites that some of their objects name, one that only the first scene's code shows, and one
// that nothing names.
class SceneAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::setLogSink([](const std::string&) {});
    dir_ = fs::path(::testing::TempDir()) /
           ("dustline-ahead-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    for (const char* d : {"scenes/parts", "sprites", "clips"}) fs::create_directories(dir_ / d);
    write("sprites/art.json", R"({
      "ground": {"size": [64, 32], "layers": [{"rect": [0, 0, 64, 32], "fill": "#c0a070"}]},
      "flag": {"size": [8, 8], "layers": [{"circle": [4, 4, 4], "fill": "#ff0000"}]},
      "wave1": {"size": [8, 8], "layers": [{"circle": [4, 4, 3], "fill": "#0000ff"}]},
      "wave2": {"size": [8, 8], "layers": [{"circle": [4, 4, 2], "fill": "#0000ff"}]},
      "shown": {"size": [8, 8], "layers": [{"rect": [0, 0, 8, 8], "fill": "#ffff00"}]},
      "far": {"size": [8, 8], "layers": [{"rect": [0, 0, 8, 8], "fill": "#00ff00"}]},
      "unused": {"size": [8, 8], "layers": [{"rect": [0, 0, 8, 8], "fill": "#ffffff"}]}})");
    write("clips/c.json", R"({"waving": {"fps": 4, "frames": ["wave1", "wave2"]}})");
    write("scenes/parts/banner.json", R"([{"name": "banner", "sprite": {"sprite": "${PIC}"}}])");
    write("scenes/1-first.json", R"({"name": "first", "ahead": [2, "x"], "sprites": ["shown", "no_such_sprite"],
      "objects": [{"name": "map", "sprite": {"sprite": "ground"}},
                  {"name": "note", "text": {"text": "ground"}},
                  {"name": "film", "video": {"clip": "waving"}},
                  {"include": "parts/banner.json", "vars": {"PIC": "flag"}}],
      "templates": [{"name": "again", "sprite": {"sprite": "ground"}}]})");
    write("scenes/2-second.json", R"({"name": "second", "objects": [{"name": "far", "sprite": {"sprite": "far"}},
      {"name": "panel", "children": [{"name": "title", "text": {"text": "FAR AWAY", "size": 30, "font": "bold"}},
                                     {"name": "score", "text": {"text": ""}}]},
      {"name": "hint", "text": {"text": "TAP", "box": [200, 20], "align": "left"}}]})");
  }
  void TearDown() override {
    engine_.reset();
    fs::remove_all(dir_);
    dl::setLogSink(nullptr);
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  dl::Engine& engine(bool headless) {
    dl::EngineConfig cfg;
    cfg.assetsDir = dir_.string();
    cfg.headless = headless;
    engine_.reset();  // one engine at a time
    engine_ = std::make_unique<dl::FullEngine>(cfg);
    return *engine_;
  }
  // Whether the picture is already made: a step whose deadline has passed makes none whole.
  bool made(const std::string& sprite) {
    return engine_->sprites().drawAhead(sprite, dl::RasterJob::Clock::time_point::min());
  }

  fs::path dir_;
  std::unique_ptr<dl::Engine> engine_;
};

TEST_F(SceneAheadTest, TheSpritesAScenesDataNamesAreListedOnceInBuildOrder) {
  engine(true);
  dl::SceneBuilder b(dir_.string(), 1);
  ASSERT_TRUE(b.ok()) << b.error();
  // The label's text happens to be a sprite's name too: it is drawn ahead, which costs nothing wrong.
  EXPECT_EQ(b.spriteNames(), (std::vector<std::string>{"ground", "wave1", "wave2", "flag", "shown"}));
  EXPECT_EQ(dl::SceneBuilder::aheadOf(1), std::vector<int>{2});
  EXPECT_TRUE(dl::SceneBuilder::aheadOf(2).empty());
  ASSERT_EQ(b.brokenLinks().size(), 1u);
  EXPECT_EQ(b.brokenLinks()[0].what, "no sprite \"no_such_sprite\" (shown by code)");
}

// What a window sets in its fonts before the scene's first frame: every label with a text, nested
// ones too, at its authored size, face, box and alignment; one its code fills in later is not one.
TEST_F(SceneAheadTest, TheLabelsAScenesDataSetsAreListedAsAuthored) {
  engine(true);
  dl::SceneBuilder b(dir_.string(), 2);
  ASSERT_TRUE(b.ok()) << b.error();
  const std::vector<dl::Text> labels = b.labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "FAR AWAY");
  EXPECT_EQ(labels[0].fontSize, 30);
  EXPECT_EQ(labels[0].font, dl::Text::Font::Bold);
  EXPECT_EQ(labels[1].text, "TAP");
  EXPECT_EQ(labels[1].box.x, 200);
  EXPECT_EQ(labels[1].align, dl::Text::Align::Left);
}

TEST_F(SceneAheadTest, ABackgroundLoadDrawsTheScenesSpritesAheadOnlyWhereFramesAreDrawn) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    dl::Engine& e = engine(headless);
    std::shared_ptr<dl::AsyncLoad> load = e.loadSceneAsync(1);
    while (!load->done) e.tick(1.0f / 60.0f);
    for (const char* s : {"ground", "wave1", "wave2", "flag", "shown"}) EXPECT_EQ(made(s), !headless) << s;
    EXPECT_FALSE(made("unused"));
    EXPECT_FALSE(made("far"));  // the next scene's are drawn by the window, between frames
  }
}

TEST_F(SceneAheadTest, TheWindowDrawsTheFollowingScenesSpritesBetweenFrames) {
  dl::Engine& e = engine(false);
  e.loadSceneNow(1);
  dl::SpritesAhead ahead(e);
  for (int i = 0; i < 5; ++i) ahead.step(std::chrono::milliseconds(50));
  EXPECT_TRUE(made("far"));
  EXPECT_FALSE(made("unused"));
}

TEST_F(SceneAheadTest, AChangedSceneFileIsReadAnewNotTakenFromWhatWasReadBefore) {
  dl::Engine& e = engine(true);
  e.loadSceneNow(2);
  ASSERT_NE(e.scene().find("far", false), nullptr);
  write("scenes/2-second.json", R"({"name": "second", "objects": [{"name": "elsewhere"}, {"name": "more"}]})");
  write("scenes/parts/banner.json", R"([{"name": "pennant", "sprite": {"sprite": "${PIC}"}}])");
  e.loadSceneNow(2);
  EXPECT_EQ(e.scene().find("far", false), nullptr);
  EXPECT_NE(e.scene().find("elsewhere", false), nullptr);
  e.loadSceneNow(1);
  EXPECT_NE(e.scene().find("pennant", false), nullptr);
}
