/*
 * Sends taps, presses and releases into a running engine and checks which object receives them, on
 * the canvas and in the world. Each test builds a small scene from buttons, whose bindings call
 * `hit` on a named probe, and pickable sprites, whose taps climb to the probe that owns them. The
 * probes' counters then tell the two routes apart: `hits` rises through a button, `taps` through
 * the world. Where a test loops over cases, it destroys its objects and ticks before the next one,
 * since the cases share one scene.
 */
#include "platform/Button.h"
#include "platform/Visual.h"
#include "tests/platform/EngineFixture.h"

using dl::Vec2;

namespace {
// The world origin shows at this screen point, so a sprite left at (0, 0) and a button given no
// position both lie under it.
const Vec2 kCentre{dl::Engine::kWidth / 2.0f, dl::Engine::kHeight / 2.0f};

dl::Binding call(const std::string& op, const std::string& target) {
  dl::Binding b;
  b.op = op;
  b.target = target;
  return b;
}
}  // namespace

class PickingTest : public EngineFixture {
 protected:
  // A 200 by 100 pixel button at the screen centre that calls `hit` on `target`.
  dl::GameObject& button(const std::string& name, const std::string& target) {
    dl::GameObject& o = scene().create(name);
    o.ui = true;
    auto& b = o.add<dl::Button>();
    b.size = {200, 100};
    b.bindings.push_back(call("hit", target));
    return o;
  }
  // A one-unit pickable sprite at the world origin, under the object that owns it.
  dl::SpriteRenderer& sprite(dl::GameObject& owner) {
    // Being a child of the owner, the sprite passes its taps up to the owner's probe and is faded
    // or switched off along with it.
    dl::GameObject& o = scene().create(owner.name + "-sprite", &owner);
    auto& s = o.add<dl::SpriteRenderer>();
    s.size = {1, 1};
    s.pick = true;
    return s;
  }
};

TEST_F(PickingTest, TheCanvasIsPickedBeforeTheWorldBeneathIt) {
  Probe& menu = probed("menu");
  Probe& site = probed("site");
  sprite(site.obj());
  dl::GameObject& play = button("play", "menu");

  engine->tap(kCentre);
  EXPECT_EQ(menu.hits, 1);
  EXPECT_EQ(site.taps, 0);

  play.setActive(false);
  engine->tap(kCentre);
  EXPECT_EQ(menu.hits, 1);
  EXPECT_EQ(site.taps, 1) << "with the button gone the tap falls through to the world";
}

TEST_F(PickingTest, AWorldTapReachesTheNearestObjectWithBehaviours) {
  Probe& site = probed("site");
  dl::GameObject& mount = scene().create("mount", &site.obj());  // no behaviours of its own
  dl::GameObject& pad = scene().create("pad", &mount);
  auto& s = pad.add<dl::SpriteRenderer>();
  s.size = {1, 1};
  s.pick = true;
  pad.localPos = {2, 0};  // two units right: 200 pixels right of the centre

  // pickAt() names the object that was hit, while tap() climbs from it, pad to mount to site,
  // until it meets a behaviour to tell.
  EXPECT_EQ(engine->pickAt(kCentre + Vec2(200, 0)), &pad);
  engine->tap(kCentre + Vec2(200, 0));
  EXPECT_EQ(site.taps, 1);
  engine->tap(kCentre);
  EXPECT_EQ(site.taps, 1) << "the origin is empty";
}

TEST_F(PickingTest, APressLetGoOverSomethingElseTapsNothing) {
  Probe& left = probed("left");
  Probe& right = probed("right");
  // At 100 pixels to the unit these sprites reach from 150 to 250 pixels either side of the
  // centre, so both points below land inside one.
  sprite(left.obj()).obj().localPos = {-2, 0};
  sprite(right.obj()).obj().localPos = {2, 0};

  engine->pointerDown(kCentre + Vec2(-200, 0));
  engine->pointerUp(kCentre + Vec2(200, 0));
  EXPECT_EQ(left.taps + right.taps, 0);

  Probe& menu = probed("menu");
  button("play", "menu");
  engine->pointerDown(kCentre);
  // The button reaches 50 pixels below the centre, so 300 is well off it.
  engine->pointerMove(kCentre + Vec2(0, 300));
  EXPECT_EQ(engine->heldControl(), nullptr) << "sliding off lets the button up";
  engine->pointerUp(kCentre + Vec2(0, 300));
  EXPECT_EQ(menu.hits, 0);
}

// Which sprites a tap finds: a pickable one is a collider, drawn or not, but never one faded out
// or switched off with its object.
TEST_F(PickingTest, PickableSpritesCatchTapsWhileHiddenButNotFadedOrInactive) {
  struct Case {
    const char* what;
    void (*change)(dl::SpriteRenderer&);
    bool picked;
  };
  const Case cases[] = {
      {"drawn", [](dl::SpriteRenderer&) {}, true},
      {"not drawn", [](dl::SpriteRenderer& s) { s.enabled = false; }, true},
      {"not pickable", [](dl::SpriteRenderer& s) { s.pick = false; }, false},
      {"faded out", [](dl::SpriteRenderer& s) { s.obj().alpha = 0; }, false},
      {"owner faded out", [](dl::SpriteRenderer& s) { s.obj().parent()->alpha = 0; }, false},
      {"owner inactive", [](dl::SpriteRenderer& s) { s.obj().parent()->setActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& site = probed(std::string("site-") + c.what);
    dl::SpriteRenderer& s = sprite(site.obj());
    c.change(s);
    engine->tap(kCentre);
    EXPECT_EQ(site.taps, c.picked ? 1 : 0);
    EXPECT_EQ(engine->pickAt(kCentre) == &s.obj(), c.picked);
    // A sprite left behind would lie under the next case's tap and could be picked in place of its
    // own.
    scene().destroy(&site.obj());
    ticks(1);
  }
}

// A modal backdrop over the screen keeps taps, presses by operation and the world from what lies
// under it, unless it lets taps through.
TEST_F(PickingTest, AModalBackdropCoversWhatLiesBeneath) {
  struct Case {
    const char* what;
    bool raycast, enabled;
    float alpha;
    bool covers;
  };
  const Case cases[] = {
      {"solid", true, true, 1, true},
      {"see-through but solid", true, true, 0.2f, true},
      {"lets taps through", false, true, 1, false},
      {"switched off", true, false, 1, false},
      {"faded out", true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& menu = probed("menu");
    Probe& site = probed("site");
    // Three units are 300 pixels, clear of the button's right edge at 100, so the second tap can
    // reach nothing but the backdrop or the world.
    sprite(site.obj()).obj().localPos = {3, 0};
    dl::GameObject& play = button("play", "menu");
    dl::GameObject& backdrop = scene().create("backdrop");
    backdrop.ui = true;
    backdrop.alpha = c.alpha;
    auto& img = backdrop.add<dl::Image>();
    img.size = {static_cast<float>(dl::Engine::kWidth), static_cast<float>(dl::Engine::kHeight)};
    img.raycast = c.raycast;
    img.enabled = c.enabled;

    engine->tap(kCentre);
    engine->tap(kCentre + Vec2(300, 0));
    EXPECT_EQ(menu.hits, c.covers ? 0 : 1);
    EXPECT_EQ(site.taps, c.covers ? 0 : 1);
    EXPECT_EQ(engine->tapTarget(kCentre), c.covers ? &backdrop : &play);
    // Asked after the hit count is checked, so a press made here cannot alter it.
    EXPECT_EQ(engine->pressControl("hit"), !c.covers);

    for (dl::GameObject* o : {&menu.obj(), &site.obj(), &play, &backdrop}) scene().destroy(o);
    ticks(1);
  }
}

TEST_F(PickingTest, ATapOnALabelPressesTheButtonAroundIt) {
  Probe& menu = probed("menu");
  dl::GameObject& play = button("play", "menu");
  dl::GameObject& label = scene().create("label", &play);
  auto& img = label.add<dl::Image>();
  img.size = {100, 40};
  // Sets the label above the button, so that the tap lands on the label first.
  img.order = 1;

  EXPECT_EQ(engine->pickAt(kCentre), &label);
  EXPECT_EQ(engine->tapTarget(kCentre), &play);
  engine->tap(kCentre);
  EXPECT_EQ(menu.hits, 1);
}
