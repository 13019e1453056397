// The strong player from one battle to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "BattleFixture.h"
#include "battle/BattleBot.h"
#include "battle/MissionController.h"
#include "platform/core/GameObject.h"
#include "shell/SID.h"

namespace {

// Built in a test program of its own (see tests/CMakeLists.txt).
// An allocator that hands a battle controller the memory the last one left, as the heap may do
// at any time in a long run; every other allocation goes to malloc as usual.
struct Recycler {
  bool on = false;
  void* block = nullptr;
  bool taken = false;
};
Recycler recycler;

void release(void* p) {
  if (p && p == recycler.block) {
    recycler.taken = false;
    return;
  }
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (recycler.on && n == sizeof(MissionController) && !recycler.taken) {
    if (!recycler.block) recycler.block = std::malloc(n);
    recycler.taken = true;
    return recycler.block;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace {

class StrongBotTest : public BattleFixture {
 protected:
  void play(const std::function<void()>& bot, int frames) {
    for (int i = 0; i < frames; ++i) {
      bot();
      ticks(1);
    }
  }
};

// What the player learnt in one battle (here: a start it could not tap, given up for a while)
// must not hold it back in the next, wherever the next battle's controller lives.
TEST_F(StrongBotTest, ABattleInTheLastOnesMemoryIsPlayedAfresh) {
  std::function<void()> bot = BattleBot::make("strong", *engine);
  recycler.on = true;
  MissionController& first = enter(1, 1);
  dl::GameObject* start = engine->boundControl("startMission", nullptr);
  ASSERT_NE(start, nullptr);
  start->localPos = {50000, 50000};
  play(bot, 300);
  ASSERT_FALSE(first.session.ongoing);
  const void* firstAt = &first;

  engine->loadSceneNow(SID::MissionPick);
  ticks(2);
  MissionController& again = enter(1, 1);
  recycler.on = false;
  ASSERT_EQ(static_cast<const void*>(&again), firstAt) << "the fixture did not reuse the controller's memory";
  play(bot, 300);
  EXPECT_TRUE(again.session.ongoing) << "the start given up in the last battle still held";
}

}  // namespace
