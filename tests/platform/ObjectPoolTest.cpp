// Copies of templates made again from destroyed ones: a reused copy must be what a new copy is.
#include "platform/Visual.h"
#include "tests/platform/EngineFixture.h"

namespace {

class ObjectPoolTest : public EngineFixture {
 protected:
  // A shot: one object with a probe and a sprite, under the templates.
  Probe& shotTemplate() {
    // The template hangs under the scene's templates, and its values differ from the defaults, so
    // a reused copy that was merely cleared would not pass.
    dl::GameObject& t = scene().create("Shot", &scene().templates());
    t.localPos = {1, 2};
    t.localScale = {0.5f, 0.5f};
    t.add<dl::SpriteRenderer>().sprite = "shot";
    return t.add<Probe>();
  }
};

TEST_F(ObjectPoolTest, AReusedCopyIsWhatANewCopyIs) {
  dl::GameObject& tmpl = shotTemplate().obj();
  // Nothing is kept for this template yet, so this call has to make a new copy.
  dl::GameObject& first = scene().instantiatePooled(tmpl);
  ticks(1);
  Probe* p = first.get<Probe>();
  // Own fields, position, rotation and sprite are all changed, so whatever reuse fails to put back
  // shows up below.
  p->hits = 5;
  p->lastText = "a long text that lives on the heap, not in the string itself";
  first.setPosition({7, 7});
  first.localRot = 30;
  first.get<dl::SpriteRenderer>()->sprite = "spent";
  // Both handles are taken while the copy lives. They must stay null even after the same object is
  // handed out again, or old holders would act on the new copy.
  const dl::ObjHandle old = first.handle();
  const dl::Handle<Probe> oldProbe = p;
  scene().destroy(&first);
  ticks(1);
  ASSERT_EQ(scene().pool().kept(tmpl), 1u);
  // Made between the destruction and the reuse: a copy that kept its old place among the roots
  // would stand before this one.
  dl::GameObject& later = scene().create("Later");

  dl::GameObject& again = scene().instantiatePooled(tmpl);
  dl::GameObject& fresh = scene().instantiate(tmpl);
  EXPECT_EQ(scene().pool().kept(tmpl), 0u) << "the kept copy was used";
  EXPECT_FALSE(old) << "a handle to the destroyed copy stays null";
  EXPECT_FALSE(oldProbe);
  EXPECT_TRUE(again.handle());
  const auto& roots = scene().roots();
  ASSERT_GE(roots.size(), 3u);
  EXPECT_EQ(roots[roots.size() - 3], &later) << "it joins last, where a new copy would";
  EXPECT_EQ(roots[roots.size() - 2], &again);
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
    // The reused probe has already been through awake and onDestroy once, so one awake and no
    // destroys show that its counters were reset before it was woken again.
    EXPECT_EQ(q.awakes, 1);
    EXPECT_EQ(q.destroys, 0);
    EXPECT_FALSE(q.started());
  }
  EXPECT_TRUE(scene().lists().matchesWalk()) << "the scene's kept lists hold it as they hold a new copy";
  ticks(1);
  EXPECT_TRUE(again.get<Probe>()->started()) << "it starts again";
}

// A reference to the template's own object must be re-pointed in each copy, so such a copy is not
// kept. A reference to an outside object is the same for every copy and does not prevent it.
TEST_F(ObjectPoolTest, OnlyASingleObjectThatNamesNothingOfItsOwnIsKept) {
  struct Case {
    const char* what;
    void (*shape)(dl::Scene&, Probe&);
    size_t kept;
  } cases[] = {
      {"a single object", [](dl::Scene&, Probe&) {}, 1},
      {"an object with a child", [](dl::Scene& s, Probe& p) { s.create("Child", &p.obj()); }, 0},
      {"a probe that names its own object", [](dl::Scene&, Probe& p) { p.inner = &p.obj(); }, 0},
      {"a probe that names another", [](dl::Scene& s, Probe& p) { p.outer = &s.create("Ground"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own template, and the pool counts by template, so every count starts at
    // zero.
    Probe& t = shotTemplate();
    c.shape(scene(), t);
    dl::GameObject& copy = scene().instantiatePooled(t.obj());
    scene().destroy(&copy);
    ticks(1);
    EXPECT_EQ(scene().pool().kept(t.obj()), c.kept);
    if (c.kept) {
      // Only the address of the earlier copy is compared, and only where it was kept; in the other
      // cases that object is gone.
      EXPECT_EQ(&scene().instantiatePooled(t.obj()), &copy);
    }
  }
}

}  // namespace
