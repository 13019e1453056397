/*
 * Checks the scene switch that passes through a loading screen. Load records the requested scene
 * and a pending callback, the loading scene's first tick runs that callback, and a frame later the
 * asynchronous load starts and brings in the requested scene. The request, callback and load
 * handle sit in one shared state, so a later Load replaces an earlier one that has not yet run.
 */
#include "shell/SLoader.h"

#include "GameFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "shell/SID.h"

class SLoaderTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine->loadSceneNow(SID::Login);
  }
};

// Reading the progress has a side effect: the read that returns exactly 1 also drops the handle,
// so the next one returns 0.
TEST_F(SLoaderTest, ProgressIsZeroWithoutALoadAndReleasesTheHandleAtExactlyOne) {
  EXPECT_EQ(SLoader::getLoadingProgress(), 0.0f);
  SLoader::state().asyncOperation = std::make_shared<dl::AsyncLoad>();
  SLoader::state().asyncOperation->progress = 0.5f;
  EXPECT_EQ(SLoader::getLoadingProgress(), 0.5f);
  EXPECT_NE(SLoader::state().asyncOperation, nullptr);
  SLoader::state().asyncOperation->progress = 1.0f;
  EXPECT_EQ(SLoader::getLoadingProgress(), 1.0f);
  EXPECT_EQ(SLoader::state().asyncOperation, nullptr);
  EXPECT_EQ(SLoader::getLoadingProgress(), 0.0f);
}

TEST_F(SLoaderTest, GoesThroughTheLoadingSceneWhichDrawsBeforeTheLoadStarts) {
  SLoader::Load(SID::Upgrade);
  EXPECT_EQ(SLoader::state().requested, SID::Upgrade);
  ticks(1);
  ASSERT_EQ(engine->sceneId(), SID::LoadScreen);
  EXPECT_EQ(SLoader::state().asyncOperation, nullptr);
  ticks(1);  // the loading scene's first tick runs the pending action
  EXPECT_EQ(SLoader::state().onLoaderCallback, nullptr);
  EXPECT_EQ(SLoader::state().asyncOperation, nullptr);  // the routine waits a frame before loading
  ticks(1);
  ASSERT_NE(SLoader::state().asyncOperation, nullptr);
  // The bound makes a load that never ends fail the test instead of hanging it.
  for (int i = 0; i < 200 && engine->sceneId() != SID::Upgrade; ++i) ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::Upgrade);
  // Whether the handle is already gone depends on whether someone has read a progress of 1 since
  // the load ended.
  EXPECT_TRUE(SLoader::state().asyncOperation == nullptr || SLoader::state().asyncOperation->done);
}

TEST_F(SLoaderTest, TwoLoadsBeforeTheLoadingSceneRunsLoadOnlyTheSecond) {
  SLoader::Load(SID::Upgrade);
  SLoader::Load(SID::Market);
  EXPECT_EQ(SLoader::state().requested, SID::Market);
  for (int i = 0; i < 300 && engine->sceneId() != SID::Market; ++i) {
    ticks(1);
    // Checked after each tick, so even a brief visit to the replaced scene fails.
    ASSERT_NE(engine->sceneId(), SID::Upgrade);
  }
  EXPECT_EQ(engine->sceneId(), SID::Market);
}

TEST_F(SLoaderTest, ALoadAskedJustAsTheLoadingSceneArrivesIsTheOneThatRuns) {
  SLoader::Load(SID::Upgrade);
  ticks(1);
  ASSERT_EQ(engine->sceneId(), SID::LoadScreen);
  SLoader::Load(SID::Market);  // before the loading scene's first frame
  for (int i = 0; i < 300 && engine->sceneId() != SID::Market; ++i) ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::Market);
}

TEST_F(SLoaderTest, TheCallbackRunsOnceAndDirectSwitchesLeaveTheRequestedScene) {
  int runs = 0;
  SLoader::state().onLoaderCallback = [&] { ++runs; };
  SLoader::LoaderCallback();
  // The first call cleared the callback, which makes the second do nothing.
  SLoader::LoaderCallback();
  EXPECT_EQ(runs, 1);

  SLoader::Load(SID::Market);
  engine->loadScene(SID::HelpPanel);
  ticks(1);
  EXPECT_EQ(engine->sceneId(), SID::HelpPanel);
  EXPECT_EQ(SLoader::state().requested, SID::Market);
}

TEST_F(SLoaderTest, ALoadingSceneOpenedDirectlyShowsAnEmptyBarAndStays) {
  engine->loadScene(SID::LoadScreen);
  ticks(30);
  EXPECT_EQ(engine->sceneId(), SID::LoadScreen);
  auto* bar = engine->scene().find("LoadingBar", true);
  ASSERT_NE(bar, nullptr);
  // No load is under way, so the progress behind the bar is 0.
  EXPECT_EQ(bar->get<dl::Image>()->fillAmount, 0.0f);
}
