/*
 * Checks that a world position kept from an earlier call does not go stale. Each case builds a
 * chain of three objects, reads the point's position so that there is something kept, then makes
 * one change at some level of the chain. The same change is made on a second, identical chain
 * whose position has not been asked for yet, and the two answers must agree to the last bit.
 */
#include <bit>
#include <cmath>
#include <cstdint>

#include "tests/platform/EngineFixture.h"

class GameObjectTest : public EngineFixture {
 protected:
  // A point two levels down a turned, stretched and zoomed chain.
  dl::GameObject& chain(const std::string& tag) {
    dl::GameObject& top = scene().create("top" + tag);
    top.localPos = {1, 2};
    top.localRot = 30;
    top.localScale = {1.5f, 0.75f};
    dl::GameObject& mid = scene().create("mid" + tag, &top);
    mid.localPos = {0.5f, -1};
    mid.localRot = -45;
    mid.zoom = {1.25f, 1.25f};
    mid.zoomPivot = {0.1f, 0.2f};
    dl::GameObject& point = scene().create("point" + tag, &mid);
    point.localPos = {0.3f, 0.7f};
    return point;
  }
  // Both floats are compared as raw bits, so even a last-place rounding difference or a zero of
  // the other sign fails. The cast compiles only while Vec2 is eight bytes and trivially copyable.
  static uint64_t bits(dl::Vec2 v) { return std::bit_cast<uint64_t>(v); }
};

// A world position handed back from what was kept is, bit for bit, what working it out afresh
// gives, whatever changed along its chain since it was kept.
TEST_F(GameObjectTest, AKeptWorldPositionFollowsEveryChangeAlongItsChain) {
  struct Case {
    const char* what;
    int level;  // 0 the point, 1 its parent, 2 the top
    void (*change)(dl::GameObject&);
  };
  const Case cases[] = {
      {"the point moved", 0, [](dl::GameObject& o) { o.localPos.x += 0.25f; }},
      {"the point zoomed", 0,
       [](dl::GameObject& o) {
         o.zoom = {2, 1};
       }},
      {"the parent moved", 1, [](dl::GameObject& o) { o.localPos.y = 3; }},
      {"the parent turned", 1, [](dl::GameObject& o) { o.localRot += 1; }},
      {"the parent's zoom pivot moved", 1,
       [](dl::GameObject& o) {
         o.zoomPivot = {-1, 0};
       }},
      {"the top stretched", 2, [](dl::GameObject& o) { o.localScale.x = 2; }},
      {"the top turned a hair", 2, [](dl::GameObject& o) { o.localRot = std::nextafter(o.localRot, 90.0f); }},
      {"the top moved to a new parent", 2,
       [](dl::GameObject& o) { o.setParent(o.scene()->find("elsewhere", false), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made afresh in each case, before the chains, as the reparenting change looks it up by name.
    dl::GameObject& elsewhere = scene().create("elsewhere");
    elsewhere.localPos = {-3, 4};
    elsewhere.localRot = 10;
    dl::GameObject& kept = chain("k");
    (void)kept.position();
    dl::GameObject* at = &kept;
    for (int i = 0; i < c.level; ++i) at = at->parent();
    c.change(*at);
    dl::GameObject& fresh = chain("f");
    dl::GameObject* same = &fresh;
    for (int i = 0; i < c.level; ++i) same = same->parent();
    c.change(*same);
    EXPECT_EQ(bits(kept.position()), bits(fresh.position()));
    scene().destroyAll();
  }
}
