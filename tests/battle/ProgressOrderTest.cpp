// The order every gun searches the running phase's units in: kept between searches, it must still
// be what a fresh stable sort by progress, reversed, gives after any change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BattleFixture.h"
#include "units/Enemy.h"

namespace {

std::vector<Enemy*> freshSort(const MissionController& m) {
  std::vector<Enemy*> out;
  for (auto& h : m.stage.cen)
    if (Enemy* e = h.get()) out.push_back(e);
  std::stable_sort(out.begin(), out.end(), [](Enemy* a, Enemy* b) { return a->cpos < b->cpos; });
  std::reverse(out.begin(), out.end());
  return out;
}

class ProgressOrderTest : public BattleFixture {
 protected:
  MissionController* m = nullptr;
  std::mt19937 rng{7};

  void SetUp() override {
    BattleFixture::SetUp();
    m = &enter(1, 1);
    for (int i = 0; i < 40; ++i) spawn();
    ticks(1);
  }
  void spawn() {
    m->spawn(static_cast<int>(rng() % 7), false);
    Enemy* e = m->stage.cen.back().get();
    e->health = e->fhealth = 1000000;
    e->movespeed = static_cast<float>(rng() % 3) * 20.0f;  // some stand, some change leg often
  }
  Enemy* anyLive() {
    std::vector<Enemy*> live = freshSort(*m);
    return live.empty() ? nullptr : live[rng() % live.size()];
  }
};

TEST_F(ProgressOrderTest, StaysAFreshStableSortThroughChurn) {
  // Each step changes the field the way a frame can; searches follow it within the same frame.
  enum Step { Tick, NewKey, WideKey, Spawn, Destroy };
  for (int i = 0; i < 600; ++i) {
    const Step step = static_cast<Step>(rng() % 5);
    Enemy* e = anyLive();
    switch (step) {
      case Tick: ticks(1); break;
      case NewKey:
        if (e) e->cpos = static_cast<int>(rng() % 4);  // ties on purpose
        break;
      case WideKey:
        if (e) e->cpos = static_cast<int>(rng() % 3) * 1000000;  // keys far apart
        break;
      case Spawn: spawn(); break;
      case Destroy:
        if (e) engine->scene().destroy(&e->obj());
        ticks(1);
        break;
    }
    ASSERT_EQ(m->targets().units, freshSort(*m)) << "step " << i << " (" << step << ")";
    ASSERT_EQ(m->targets().units, freshSort(*m)) << "the next search of the same frame, step " << i;
  }
}

}  // namespace
