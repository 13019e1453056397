// Copies of templates made again from destroyed ones: a reused copy must be what a new copy is.
#include "platform/audio/AudioPlayer.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/SmallBlocks.h"
#include "platform/core/Visual.h"
#include "tests/platform/EngineFixture.h"

namespace {

// A component that cannot take another's state: its objects are never reused.
class Unassignable : public dl::Component {
 public:
  static constexpr const char* kKind = "TestUnassignable";
  std::string kind() const override { return kKind; }
  // Cloning goes through the copy constructor, so a template holding this component can still be
  // copied; it is only the reuse of a finished copy that is ruled out.
  std::unique_ptr<Component> clone() const override { return std::make_unique<Unassignable>(*this); }
};

class ObjectPoolTest : public EngineFixture {
 protected:
  // A shot: one object with a probe and a sprite, under the templates.
  Probe& shotTemplate() {
    dl::GameObject& t = scene().create("Shot", &scene().templates());
    // Place and scale differ from the defaults, so a copy that was merely cleared, and not set
    // from its template, would show.
    t.localPos = {1, 2};
    t.localScale = {0.5f, 0.5f};
    t.add<dl::SpriteRenderer>().sprite = "shot";
    return t.add<Probe>();
  }

  // A unit: a body whose probe names its own effect and shadow, an inactive marker with a child,
  // and a shadow leaf that the unit destroys on its own as it dies.
  Probe& unitTemplate() {
    dl::GameObject& t = scene().create("Unit", &scene().templates());
    t.localPos = {-20, 0};
    t.add<dl::SpriteRenderer>().sprite = "body";
    t.add<dl::AudioPlayer>().clip = "boom";
    Probe& p = t.add<Probe>();
    dl::GameObject& fx = scene().create("fx", &t);
    fx.add<dl::ParticleEffect>().burst = 4;
    dl::GameObject& marker = scene().create("marker", &t);
    marker.setActive(false);
    marker.localPos = {0, 1};
    // The marker's probe points up at the root while the root's probe points down at two children,
    // so a copy has to redirect references both ways to stay within itself.
    probed("mark", false, &marker).inner = &t;
    dl::GameObject& shadow = scene().create("shadow", &t);
    shadow.localPos = {0.1f, -0.2f};
    shadow.add<dl::SpriteRenderer>().sprite = "shade";
    p.inner = &fx;
    p.outer = &shadow;
    return p;
  }

  // Plays the copy's life: it moves, its state changes, its effect plays, and so on.
  void live(dl::GameObject& unit) {
    // The first tick lets the copy start before it is altered, so a reused copy that still counts
    // as started can be told from a new one.
    ticks(1);
    unit.setPosition({5, 5});
    unit.localRot = 40;
    Probe& p = *unit.get<Probe>();
    p.hits = 3;
    p.lastText = "a long text that lives on the heap, not in the string itself";
    unit.get<dl::SpriteRenderer>()->sprite = "wreck";
    unit.child("fx")->get<dl::ParticleEffect>()->play();
    unit.child("marker")->setActive(true);
    ticks(1);
  }

  // What a copy is, as far as a test can tell: names, places, states and references, in walk order.
  static std::string look(const dl::GameObject& root) {
    // The text holds no addresses, so the looks of two separate copies can be compared as strings.
    // A state that is not written here can differ without any test that relies on this noticing.
    std::string out;
    std::vector<const dl::GameObject*> order;
    collect(root, order);
    // Names a reference by its target's place in the walk. In a unit whose children are fx, marker
    // and shadow, in that order, the root's probe reads inner 1 and outer 3, and the marker's
    // probe reads inner 0. A pointer still aimed at the template or at another copy reads
    // "outside".
    auto at = [&](const dl::GameObject* o) {
      for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == o) return std::to_string(i);
      return std::string(o ? "outside" : "none");
    };
    for (const dl::GameObject* o : order) {
      out += o->name + (o->activeSelf() ? " on" : " off") + " at " + std::to_string(o->localPos.x) + "," +
             std::to_string(o->localPos.y) + " rot " + std::to_string(o->localRot) + ":";
      for (auto& c : o->components()) {
        out += " " + c->kind() + (c->resting() ? "(rests)" : "");
        if (auto* s = dynamic_cast<const dl::SpriteRenderer*>(c.get())) out += "=" + s->sprite;
        if (auto* e = dynamic_cast<const dl::ParticleEffect*>(c.get())) out += e->isPlaying() ? "=playing" : "=idle";
        if (auto* a = dynamic_cast<const dl::AudioPlayer*>(c.get())) out += a->isPlaying() ? "=sounding" : "=quiet";
        if (auto* p = dynamic_cast<const Probe*>(c.get()))
          out += "=hits " + std::to_string(p->hits) + " text '" + p->lastText + "' awakes " +
                 std::to_string(p->awakes) + " ends " + std::to_string(p->destroys) + " started " +
                 std::to_string(p->started()) + " inner " + at(p->inner) + " outer " + at(p->outer);
        // Catches a component that sits in one object's list but still names another as its owner.
        if (&c->obj() != o) out += " (belongs elsewhere)";
      }
      out += "\n";
    }
    return out;
  }
  // Parents come before their children, and inactive objects are taken along with the rest, so the
  // marker is compared too.
  static void collect(const dl::GameObject& o, std::vector<const dl::GameObject*>& out) {
    out.push_back(&o);
    for (const dl::GameObject* c : o.children()) collect(*c, out);
  }
};

TEST_F(ObjectPoolTest, AReusedCopyIsWhatANewCopyIs) {
  dl::GameObject& tmpl = shotTemplate().obj();
  dl::GameObject& first = scene().instantiatePooled(tmpl);
  ticks(1);
  Probe* p = first.get<Probe>();
  p->hits = 5;
  p->lastText = "a long text that lives on the heap, not in the string itself";
  first.setPosition({7, 7});
  first.localRot = 30;
  first.get<dl::SpriteRenderer>()->sprite = "spent";
  // Both handles are taken while the copy is alive. The same object is handed out again later, so
  // a handle that went by address alone would wrongly come back to life.
  const dl::ObjHandle old = first.handle();
  const dl::Handle<Probe> oldProbe = p;
  scene().destroy(&first);
  // The kept count is read only after a tick, once the destroy has been carried out.
  ticks(1);
  ASSERT_EQ(scene().pool().kept(tmpl), 1u);
  // A root made between the two lives shows where the reused copy joins: had it held on to its old
  // place, it would stand before this one.
  dl::GameObject& later = scene().create("Later");

  dl::GameObject& again = scene().instantiatePooled(tmpl);
  dl::GameObject& fresh = scene().instantiate(tmpl);
  EXPECT_EQ(scene().pool().kept(tmpl), 0u) << "the kept copy was used";
  EXPECT_FALSE(old) << "a handle to the destroyed copy stays null";
  EXPECT_FALSE(oldProbe);
  EXPECT_TRUE(again.handle());
  const auto& roots = scene().roots();
  // Stops the test here if there are too few roots, as the unsigned subtraction below would wrap
  // round to a huge index.
  ASSERT_GE(roots.size(), 3u);
  EXPECT_EQ(roots[roots.size() - 3], &later) << "it joins last, where a new copy would";
  EXPECT_EQ(roots[roots.size() - 2], &again);
  // The new copy goes through the same checks, so an expectation that is wrong in itself fails for
  // both and not only for the reused one.
  for (dl::GameObject* o : {&again, &fresh}) {
    SCOPED_TRACE(o == &again ? "reused" : "new");
    const Probe& q = *o->get<Probe>();
    EXPECT_EQ(o->name, "Shot");
    EXPECT_EQ(o->localPos, (dl::Vec2{1, 2}));
    EXPECT_EQ(o->localRot, 0);
    EXPECT_EQ(o->localScale, (dl::Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(o->get<dl::SpriteRenderer>()->sprite, "shot");
    EXPECT_EQ(&o->get<dl::SpriteRenderer>()->obj(), o) << "its components stay its own";
    EXPECT_EQ(q.hits, 0);
    EXPECT_EQ(q.lastText, "");
    // Counted per life: a reused copy wakes again, but its count starts over and does not reach 2,
    // and the end of its former life is not carried along.
    EXPECT_EQ(q.awakes, 1);
    EXPECT_EQ(q.destroys, 0);
    EXPECT_FALSE(q.started());
  }
  EXPECT_TRUE(scene().lists().matchesWalk()) << "the scene's kept lists hold it as they hold a new copy";
  ticks(1);
  EXPECT_TRUE(again.get<Probe>()->started()) << "it starts again";
}

// The unit dies as a unit does: its shadow first, on its own, its body a while later. Reused, it is
// what a new copy is, the shadow put back in its place, its references pointing into itself.
TEST_F(ObjectPoolTest, AReusedTreeIsWhatANewCopyIs) {
  dl::GameObject& tmpl = unitTemplate().obj();
  // Taken before any tick, as is the look of the reused copy below; a tick in between would start
  // the probes and change the text.
  const std::string fresh = look(scene().instantiate(tmpl));
  // The first round ends by destroying its copy, so the second round begins with a unit that has
  // already been reused and puts it through another life.
  for (bool shadowFirst : {true, false}) {
    SCOPED_TRACE(shadowFirst ? "its shadow went first" : "it went whole");
    dl::GameObject& unit = scene().instantiatePooled(tmpl);
    live(unit);
    std::vector<dl::ObjHandle> old;
    for (const dl::GameObject* o : {&unit, unit.child("fx"), unit.child("marker"), unit.child("shadow")})
      old.push_back(o->handle());
    if (shadowFirst) {
      // With a tick of its own the shadow is gone before the body is destroyed, so the body goes
      // without one of its parts and the tree has to be made whole again.
      scene().destroy(unit.child("shadow"));
      ticks(1);
    }
    scene().destroy(&unit);
    ticks(1);
    ASSERT_EQ(scene().pool().kept(tmpl), 1u);
    scene().create("Later");

    dl::GameObject& again = scene().instantiatePooled(tmpl);
    // The address is checked as well as the look, since a newly made copy would pass the look
    // without any reuse.
    EXPECT_EQ(&again, &unit) << "the kept copy was used";
    EXPECT_EQ(scene().pool().kept(tmpl), 0u);
    EXPECT_EQ(look(again), fresh);
    for (const dl::ObjHandle& h : old) EXPECT_FALSE(h) << "a handle to its former life stays null";
    EXPECT_EQ(scene().roots().back(), &again) << "it joins last, where a new copy would";
    EXPECT_TRUE(scene().lists().matchesWalk()) << "the scene's kept lists hold it as they hold a new copy";
    ticks(1);
    EXPECT_TRUE(again.get<Probe>()->started()) << "it starts again";
    scene().destroy(&again);
    ticks(1);
  }
}

TEST_F(ObjectPoolTest, OnlyACopyStillShapedAsItsTemplateIsKept) {
  struct Case {
    const char* what;
    // shape alters the template before the copy is made, and change alters the copy while it
    // lives. A leaf that left the copy does not stop it from being kept, but a lost child with
    // children of its own does, and so does a child the template never had.
    void (*shape)(dl::Scene&, Probe& tmpl);
    void (*change)(dl::Scene&, dl::GameObject& copy);
    size_t kept;
  } cases[] = {
      {"a single object", [](dl::Scene&, Probe&) {}, [](dl::Scene&, dl::GameObject&) {}, 1},
      {"a probe that names its own object", [](dl::Scene&, Probe& p) { p.inner = &p.obj(); },
       [](dl::Scene&, dl::GameObject&) {}, 1},
      {"a probe that names another", [](dl::Scene& s, Probe& p) { p.outer = &s.create("Ground"); },
       [](dl::Scene&, dl::GameObject&) {}, 1},
      {"an object with children", [](dl::Scene& s, Probe& p) { s.create("Child", &s.create("Mid", &p.obj())); },
       [](dl::Scene&, dl::GameObject&) {}, 1},
      {"an object that gained a child", [](dl::Scene&, Probe&) {},
       [](dl::Scene& s, dl::GameObject& c) { s.create("Stranger", &c); }, 0},
      {"an object that lost a child with children of its own",
       [](dl::Scene& s, Probe& p) { s.create("Child", &s.create("Mid", &p.obj())); },
       [](dl::Scene& s, dl::GameObject& c) { s.destroy(c.child("Mid")); }, 0},
      {"an object whose child went elsewhere", [](dl::Scene& s, Probe& p) { s.create("Mid", &p.obj()); },
       [](dl::Scene&, dl::GameObject& c) { c.child("Mid")->setParent(nullptr); }, 1},
      {"a component that cannot take another's state",
       [](dl::Scene&, Probe& p) { p.obj().addComponent(std::make_unique<Unassignable>()); },
       [](dl::Scene&, dl::GameObject&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a template of its own, and the kept count is asked for by template, so copies
    // kept in earlier cases do not add to it.
    Probe& t = shotTemplate();
    c.shape(scene(), t);
    dl::GameObject& copy = scene().instantiatePooled(t.obj());
    c.change(scene(), copy);
    // Lets a child destroyed by the change go before the copy itself is destroyed.
    ticks(1);
    scene().destroy(&copy);
    ticks(1);
    EXPECT_EQ(scene().pool().kept(t.obj()), c.kept);
    if (c.kept) {
      dl::GameObject& again = scene().instantiatePooled(t.obj());
      EXPECT_EQ(&again, &copy);
      EXPECT_EQ(look(again), look(scene().instantiate(t.obj())));
    }
    EXPECT_TRUE(scene().lists().matchesWalk());
  }
}

// The template as it is when the copy comes back, not as it was when it went.
TEST_F(ObjectPoolTest, AReusedCopyTakesTheTemplateAsItIsNow) {
  Probe& t = unitTemplate();
  dl::GameObject& unit = scene().instantiatePooled(t.obj());
  live(unit);
  scene().destroy(&unit);
  ticks(1);
  // The template changes while the copy lies in the pool, at its root and in a child, so neither
  // the copy's old state nor one saved when it was destroyed would match.
  t.obj().get<dl::SpriteRenderer>()->sprite = "upgraded";
  t.obj().child("shadow")->localPos = {3, 3};
  dl::GameObject& again = scene().instantiatePooled(t.obj());
  EXPECT_EQ(&again, &unit);
  EXPECT_EQ(look(again), look(scene().instantiate(t.obj())));
  // Checked by value too, as the comparison above would also pass if both copies had missed the
  // change.
  EXPECT_EQ(again.get<dl::SpriteRenderer>()->sprite, "upgraded");
}

// A unit's handles are held long after it died (the battle's list of its units); its next life
// takes a new cell, and a new unit new objects and components, from the blocks others let go of.
TEST_F(ObjectPoolTest, TheBlocksOfWhatWentAreUsedAgain) {
#if defined(__SANITIZE_ADDRESS__)
  // Ends the test here, as the checks below depend on a block coming straight back to the next
  // taker of its size.
  GTEST_SKIP() << "a sanitizer build leaves every block to the heap";
#endif
  for (size_t bytes : {size_t{1}, size_t{24}, size_t{200}, dl::SmallBlocks::kLargest}) {
    SCOPED_TRACE(bytes);
    void* a = dl::SmallBlocks::take(bytes);
    // A block must suit any type of ordinary alignment, even when only one byte is asked for.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
    dl::SmallBlocks::give(a, bytes);
    EXPECT_EQ(dl::SmallBlocks::take(bytes), a) << "the block just given back comes out first";
    // The check above took the block out again, so it is given back a second time to leave takes
    // and gives even.
    dl::SmallBlocks::give(a, bytes);
  }
  // Kept only to compare addresses; the object it pointed to is gone by then, so it must not be
  // read through.
  dl::GameObject* gone = nullptr;
  {
    dl::GameObject& a = scene().create("A");
    gone = &a;
    scene().destroy(&a);
    ticks(1);
  }
  dl::GameObject& b = scene().create("B");
  EXPECT_EQ(&b, gone) << "a new object takes the block of the one that went";
  EXPECT_EQ(b.handle().get(), &b);
}

}  // namespace
