#include "tests/platform/EngineFixture.h"

class SceneTest : public EngineFixture {
 protected:
  // A turret whose probe points at its own barrel and at the ground outside it.
  Probe& turret(dl::GameObject* parent, dl::GameObject& ground) {
    dl::GameObject& t = scene().create("Turret", parent);
    dl::GameObject& barrel = scene().create("Barrel", &t);
    scene().create("Muzzle", &barrel);
    Probe& p = t.add<Probe>();
    p.inner = &barrel;
    p.outer = &ground;
    return p;
  }
};

// A copy's references into its own subtree point at the copies; those outside stay as they were.
TEST_F(SceneTest, ACopyRepointsReferencesIntoItself) {
  for (bool fromTemplate : {true, false}) {
    SCOPED_TRACE(fromTemplate ? "a template" : "a live object");
    dl::GameObject& ground = scene().create("Ground");
    Probe& original = turret(fromTemplate ? &scene().templates() : nullptr, ground);
    dl::GameObject& copy = scene().instantiate(original.obj());
    Probe* p = copy.get<Probe>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, &original);
    EXPECT_EQ(p->inner, copy.child("Barrel"));
    EXPECT_NE(p->inner, original.inner);
    EXPECT_EQ(p->outer, &ground);
    EXPECT_EQ(original.inner, original.obj().child("Barrel")) << "the original keeps its own";
    EXPECT_NE(copy.findInChildren("Muzzle"), nullptr);
    EXPECT_EQ(p->awakes, 1);
    EXPECT_TRUE(copy.activeInHierarchy()) << "a copy of a hidden template shows";
    EXPECT_EQ(original.obj().activeInHierarchy(), !fromTemplate);
    EXPECT_EQ(scene().find("Turret", true), fromTemplate ? &copy : &original.obj());
    scene().destroy(&ground);
    scene().destroy(&copy);
    if (!fromTemplate) scene().destroy(&original.obj());
    ticks(1);
  }
}

// A copy put inside its own original (under it, or deeper) is the original as it was, once.
TEST_F(SceneTest, ACopyInsideItsOwnOriginalIsCopiedOnce) {
  for (const char* under : {"Turret", "Muzzle"}) {
    SCOPED_TRACE(under);
    dl::GameObject& ground = scene().create("Ground");
    Probe& original = turret(nullptr, ground);
    dl::GameObject* parent = std::string(under) == "Turret" ? &original.obj() : original.obj().findInChildren(under);
    dl::GameObject& copy = scene().instantiate(original.obj(), parent);
    EXPECT_EQ(copy.parent(), parent);
    EXPECT_EQ(copy.get<Probe>()->inner, copy.child("Barrel"));
    EXPECT_EQ(copy.findInChildren("Turret"), nullptr) << "the copy holds no copy of itself";
    EXPECT_EQ(parent->children().back(), &copy);
    scene().destroy(&original.obj());
    scene().destroy(&ground);
    ticks(1);
  }
}

// Copies a template as it wakes, as a spawner copied from a template would.
class CopyOnWake : public dl::BehaviourOf<CopyOnWake> {
 public:
  static constexpr const char* kKind = "TestCopyOnWake";
  const dl::GameObject* from = nullptr;
  dl::GameObject* made = nullptr;
  void awake() override {
    if (from) made = &scene().instantiate(*from);
  }
};

// Copies made one inside another's wake each point into themselves, and each behaviour wakes once.
TEST_F(SceneTest, ACopyMadeWhileAnotherWakesLeavesBothWhole) {
  dl::GameObject& ground = scene().create("Ground");
  Probe& inside = turret(&scene().templates(), ground);
  Probe& outside = turret(&scene().templates(), ground);
  outside.obj().add<CopyOnWake>().from = &inside.obj();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    dl::GameObject& copy = scene().instantiate(outside.obj());
    dl::GameObject* nested = copy.get<CopyOnWake>()->made;
    ASSERT_NE(nested, nullptr);
    for (dl::GameObject* o : {&copy, nested}) {
      const Probe* p = o->get<Probe>();
      EXPECT_EQ(p->inner, o->child("Barrel"));
      EXPECT_EQ(p->outer, &ground);
      EXPECT_EQ(p->awakes, 1);
    }
    EXPECT_EQ(inside.inner, inside.obj().child("Barrel"));
  }
}

TEST_F(SceneTest, ACopyStartsAfreshEvenWhenItsOriginalHasStarted) {
  dl::GameObject& ground = scene().create("Ground");
  Probe& original = turret(nullptr, ground);
  ticks(1);
  ASSERT_TRUE(original.started());
  original.hits = 3;
  Probe* p = scene().instantiate(original.obj()).get<Probe>();
  EXPECT_FALSE(p->started());
  EXPECT_EQ(p->hits, 3) << "its fields are the original's";
  ticks(1);
  EXPECT_TRUE(p->started());
}

// Destroy is delayed: the object stays until its time is up, then goes with its subtree, each
// behaviour told once, however often it was marked.
TEST_F(SceneTest, DestroyWaitsItsDelayThenTakesTheSubtreeOnce) {
  struct Case {
    const char* what;
    float delay;
    int ticksKept;
    bool twice, childToo;
  };
  const Case cases[] = {
      {"at the end of the frame", 0, 0, false, false},
      {"half a second on", 0.5f, 29, false, false},
      {"marked twice", 0, 0, true, false},
      {"with its child marked too", 0.25f, 14, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& parent = probed("enemy");
    Probe& child = probed("healthbar", false, &parent.obj());
    dl::ObjHandle ph = parent.obj().handle(), ch = child.obj().handle();
    size_t before = scene().objectCount();
    Probe::ended = 0;
    scene().destroy(&parent.obj(), c.delay);
    if (c.twice) scene().destroy(&parent.obj(), c.delay);
    if (c.childToo) scene().destroy(&child.obj(), c.delay);
    ticks(c.ticksKept);
    ASSERT_TRUE(ph) << "kept until its time";
    EXPECT_EQ(Probe::ended, 0);
    ticks(1);
    EXPECT_FALSE(ph);
    EXPECT_FALSE(ch);
    EXPECT_EQ(Probe::ended, 2) << "each behaviour is told once";
    EXPECT_EQ(scene().objectCount(), before - 2);
    EXPECT_EQ(scene().find("healthbar", false), nullptr);
  }
}

// An object kept across scene loads keeps a destroy it was given before it was kept.
TEST_F(SceneTest, AnObjectKeptAcrossScenesStillGoesWhenDue) {
  Probe& music = probed("music");
  probed("track", false, &music.obj());
  dl::ObjHandle h = music.obj().handle();
  Probe::ended = 0;
  scene().destroy(&music.obj(), 0.25f);
  engine->dontDestroyOnLoad(&music.obj());
  ASSERT_EQ(engine->persistent().find("music", false), &music.obj());
  ticks(20);
  EXPECT_FALSE(h);
  EXPECT_EQ(Probe::ended, 2);
  EXPECT_EQ(engine->persistent().find("music", false), nullptr);
  EXPECT_EQ(engine->persistent().objectCount(), 1u) << "only its templates' root is left";
}
