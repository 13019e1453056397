/*
 * Taps chosen screen points in small hand-built scenes and checks which object the engine picks
 * and which Probe counts the tap or the button call. Two questions are kept apart: pickAt gives
 * the object under the point, while tap and tapTarget climb from it, where needed, to an ancestor
 * that can act. World sprites are measured in units, 100 pixels each under the default camera,
 * with screen y running down and world y up. The table-driven tests clear their objects and tick
 * once after each case, so leftovers cannot catch the next tap.
 */
#include "platform/core/Camera.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "tests/platform/EngineFixture.h"

using dl::Vec2;

namespace {
// The world origin falls on this point too under the default camera, so a control and a sprite
// left at their default positions overlap here.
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
    // With no position set, the button reaches 100 pixels to either side of the centre and 50
    // above and below. Tests that tap 300 pixels away count on being clear of it.
    dl::GameObject& o = scene().create(name);
    o.ui = true;
    auto& b = o.add<dl::Button>();
    b.size = {200, 100};
    b.bindings.push_back(call("hit", target));
    return o;
  }
  // A one-unit pickable sprite at the world origin, under the object that owns it.
  dl::SpriteRenderer& sprite(dl::GameObject& owner) {
    // Being a child, the sprite moves, scales, fades and switches off with its owner. It has no
    // Probe of its own, so a tap on it has to climb to the owner's.
    dl::GameObject& o = scene().create(owner.name + "-sprite", &owner);
    auto& s = o.add<dl::SpriteRenderer>();
    s.size = {1, 1};
    s.pick = true;
    return s;
  }
};

// Button and sprite both lie under the tapped point, so the two counters show which one won; a tap
// that reached both would fail the first pair of checks.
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

  // The pick stops at the object carrying the sprite. The tap then climbs past the mount, which
  // has nothing to receive it, and ends at the site.
  EXPECT_EQ(engine->pickAt(kCentre + Vec2(200, 0)), &pad);
  engine->tap(kCentre + Vec2(200, 0));
  EXPECT_EQ(site.taps, 1);
  engine->tap(kCentre);
  EXPECT_EQ(site.taps, 1) << "the origin is empty";
}

TEST_F(PickingTest, APressLetGoOverSomethingElseTapsNothing) {
  Probe& left = probed("left");
  Probe& right = probed("right");
  sprite(left.obj()).obj().localPos = {-2, 0};
  sprite(right.obj()).obj().localPos = {2, 0};

  engine->pointerDown(kCentre + Vec2(-200, 0));
  engine->pointerUp(kCentre + Vec2(200, 0));
  // Neither the object pressed nor the one under the release may count a tap, so the sum covers
  // both mistakes.
  EXPECT_EQ(left.taps + right.taps, 0);

  Probe& menu = probed("menu");
  button("play", "menu");
  engine->pointerDown(kCentre);
  // The button ends 50 pixels below the centre, so 300 is well outside it. The hold must be
  // dropped during the move already, before the pointer is released.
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
    // Case names make the probe names distinct; the sprites all land on the same origin.
    Probe& site = probed(std::string("site-") + c.what);
    dl::SpriteRenderer& s = sprite(site.obj());
    c.change(s);
    engine->tap(kCentre);
    EXPECT_EQ(site.taps, c.picked ? 1 : 0);
    EXPECT_EQ(engine->pickAt(kCentre) == &s.obj(), c.picked);
    // Destroying the owner takes the sprite child along. Left in place, a pickable sprite would
    // still lie at the origin when the next case expects nothing there.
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
  // Alpha 0.2 still blocks and alpha 0 does not, while clearing either raycast or enabled is
  // enough to open the backdrop. This differs from the sprites above, which stay pickable with
  // enabled off.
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
    // Three units put the sprite 300 pixels right of the centre, clear of the button's edge at
    // 100, so each of the two taps tests one target.
    sprite(site.obj()).obj().localPos = {3, 0};
    dl::GameObject& play = button("play", "menu");
    // The backdrop is given no order and is created after the button; the covering cases rely on
    // it lying above.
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
    // Asked after the counters are checked, so a press that goes through here cannot alter them.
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
  // Puts the label above the button's own picture, which makes it the object picked at the centre
  // although it has no Button.
  img.order = 1;

  EXPECT_EQ(engine->pickAt(kCentre), &label);
  EXPECT_EQ(engine->tapTarget(kCentre), &play);
  engine->tap(kCentre);
  EXPECT_EQ(menu.hits, 1);
}

// The tap area follows the sprite wherever its owner's transform, its zoom or the camera put it:
// a tap just inside the edge reaches it, one just outside does not.
TEST_F(PickingTest, TheTapAreaFollowsTheTransformAndTheCamera) {
  struct Case {
    const char* what;
    void (*setup)(dl::Scene&, dl::GameObject& owner, dl::SpriteRenderer&);
    Vec2 inside, outside;  // pixels from the screen centre, y down
  };
  // A one-unit sprite reaches 50 pixels from its centre, hence 45 inside and 55 outside.
  const Case cases[] = {
      {"as it stands", [](dl::Scene&, dl::GameObject&, dl::SpriteRenderer&) {}, {45, 45}, {55, 0}},
      {"pinned by its bottom left corner",
       [](dl::Scene&, dl::GameObject&, dl::SpriteRenderer& s) {
         // The sprite now spans 0 to 100 pixels right and upwards from the origin, so 5 pixels to
         // the left already misses.
         s.pivot = {0, 0};
       },
       {95, -95},
       {-5, -50}},
      {"owner scaled twice",
       [](dl::Scene&, dl::GameObject& o, dl::SpriteRenderer&) {
         // Two units wide, it reaches 100 pixels each way: 90 hits and 110 misses.
         o.localScale = {2, 2};
       },
       {90, -90},
       {110, 0}},
      {"owner turned a quarter",
       [](dl::Scene&, dl::GameObject& o, dl::SpriteRenderer& s) {
         // Unturned, this shape would reach 100 pixels sideways and 25 up. The quarter turn swaps
         // them, so 90 up hits and 90 right misses; ignoring the rotation would reverse both
         // results.
         s.size = {2, 0.5f};
         o.localRot = 90;
       },
       {0, -90},
       {90, 0}},
      {"zoomed about a point beside it",
       [](dl::Scene&, dl::GameObject& o, dl::SpriteRenderer&) {
         // Doubling about x = 1 maps the edges -0.5 and 0.5 to 1 + 2 * (-1.5) = -2 and 1 + 2 *
         // (-0.5) = 0, so the area runs from 200 pixels left of the centre to the centre itself.
         o.zoom = {2, 2};
         o.zoomPivot = {1, 0};
       },
       {-190, 0},
       {10, 0}},
      {"off centre under a camera that follows",
       [](dl::Scene& sc, dl::GameObject& o, dl::SpriteRenderer&) {
         // Owner and camera share the same offset, so the sprite is back at the screen centre with
         // its usual 50 pixel reach.
         o.localPos = {3, 1};
         sc.create("camera").add<dl::Camera>().obj().localPos = {3, 1};
       },
       {45, 0},
       {-55, 0}},
      {"a camera that sees twice as far",
       [](dl::Scene& sc, dl::GameObject&, dl::SpriteRenderer&) {
         // A unit shrinks to 50 pixels, leaving a reach of 25: 20 hits and 30 misses.
         sc.create("camera").add<dl::Camera>().orthographicSize = 7.2f;
       },
       {20, 20},
       {30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& site = probed("site");
    dl::SpriteRenderer& s = sprite(site.obj());
    c.setup(scene(), site.obj(), s);
    EXPECT_EQ(engine->pickAt(kCentre + c.inside), &s.obj());
    EXPECT_EQ(engine->pickAt(kCentre + c.outside), nullptr);
    // Two cases add a camera as a root of its own, which would shift or rescale later cases, so
    // all roots go and not just the site. The loop runs over a copy of the list, which destroying
    // roots cannot disturb.
    std::vector<dl::GameObject*> roots = scene().roots();
    for (dl::GameObject* o : roots) scene().destroy(o);
    ticks(1);
  }
}
