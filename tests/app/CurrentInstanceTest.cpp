/*
 * Checks the game's per-scene instance pointers from a table: each is read while its scene runs
 * and again after another scene has replaced it. A second test needs no engine and drives
 * dl::Current directly, to settle which holder may clear a slot that several share.
 */
#include <functional>
#include <string>

#include "GameFixture.h"
#include "battle/MissionController.h"
#include "online/AchievementScreen.h"
#include "online/LeaderboardScreen.h"
#include "platform/core/Current.h"
#include "platform/core/Engine.h"
#include "screens/Market.h"
#include "screens/MenuController.h"
#include "screens/MissionPanel.h"
#include "screens/Upgrades.h"
#include "shell/SID.h"

namespace {

struct Live {
  const char* name;
  int scene;
  // Called afresh before and after the scene change, since a pointer stored in the table would
  // keep its old value.
  std::function<const void*()> slot;
};

const Live kLive[] = {
    {"MissionController::in", SID::Act1, [] { return MissionController::in(dl::Engine::get().scene()); }},
    {"MenuController::g", SID::MenuStatic, [] { return MenuController::g; }},
    {"AchievementScreen::g", SID::MenuStatic, [] { return AchievementScreen::g; }},
    {"LeaderboardScreen::g", SID::MenuStatic, [] { return LeaderboardScreen::g; }},
    {"MissionPanel::st", SID::MissionPick, [] { return MissionPanel::st; }},
    {"Market::g", SID::Market, [] { return Market::g; }},
    {"Upgrades::g", SID::Upgrade, [] { return Upgrades::g; }},
};

}  // namespace

class CurrentInstanceTest : public GameFixture {};

// Code outside a scene reaches its behaviour through these; one left behind points into freed memory.
TEST_F(CurrentInstanceTest, EachLivePointerIsSetWhileItsSceneRunsAndClearedWhenItGoes) {
  for (const Live& l : kLive) {
    SCOPED_TRACE(l.name);
    engine->loadSceneNow(l.scene);
    ticks(3);
    EXPECT_NE(l.slot(), nullptr);
    // Settings is none of the scenes in the table, so loading it always takes the entry's own
    // scene away.
    engine->loadSceneNow(SID::Settings);
    ticks(3);
    EXPECT_EQ(l.slot(), nullptr);
  }
}

TEST(CurrentTest, OnlyTheInstanceThatHoldsTheSlotClearsIt) {
  int* slot = nullptr;
  int older = 0, newer = 0;
  // Held by pointer so it can be destroyed while b still lives; as plain locals, b would go first.
  auto a = std::make_unique<dl::Current<int>>(slot);
  a->take(&older);
  {
    dl::Current<int> copy(*a);  // a clone that never started
  }
  EXPECT_EQ(slot, &older);
  dl::Current<int> b(slot);
  b.take(&newer);
  a.reset();  // the older one goes after the newer started
  EXPECT_EQ(slot, &newer);
  b.release();
  EXPECT_EQ(slot, nullptr);
}
