#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Animator.h"
#include "platform/core/ParticleEffect.h"
#include "platform/host/FullEngine.h"
#include "tests/platform/EngineFixture.h"

namespace {
// What ran this frame, in order: "u:NAME" for an update, "s:NAME" for a step.
std::vector<std::string>& ran() {
  static std::vector<std::string> log;
  return log;
}

class Logger : public dl::BehaviourOf<Logger> {
 public:
  static constexpr const char* kKind = "TestLogger";
  void update() override { ran().push_back("u:" + obj().name); }
};

// Turns another object on or off as it runs.
class Switcher : public dl::BehaviourOf<Switcher> {
 public:
  static constexpr const char* kKind = "TestSwitcher";
  dl::GameObject* flips = nullptr;
  void update() override {
    ran().push_back("u:" + obj().name);
    if (flips) flips->setActive(!flips->activeSelf());
  }
};

// Steps, and may turn another object on as it does.
class Ticker : public dl::ComponentOf<Ticker> {
 public:
  static constexpr const char* kKind = "TestTicker";
  dl::GameObject* wakes = nullptr;
  void step(float) override {
    ran().push_back("s:" + obj().name);
    if (wakes) wakes->setActive(true);
  }
};
}  // namespace

class KeptListsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dl::Ops::get().cls<Logger>();
    ran().clear();
  }
  // Two scene files to switch between, in an assets folder of their own.
  void useScenes() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "dustline-kept-lists";
    fs::create_directories(dir / "scenes");
    for (int id : {0, 1}) {
      std::ofstream(dir / "scenes" / (std::to_string(id) + "-s.json"))
          << R"({"name": "s", "objects": [{"name": "a)" << id
          << R"(", "behaviour": "TestLogger", "animator": {}, "children": [{"name": "b", "audio": {}}]}]})";
    }
    engine.reset();
    dl::EngineConfig cfg;
    cfg.assetsDir = dir.string();
    engine = std::make_unique<dl::FullEngine>(cfg);
  }
  bool listsMatch() { return scene().lists().matchesWalk() && engine->persistent().lists().matchesWalk(); }
  // The objects a walk reaches, on or off, of one scene or of both.
  std::vector<dl::GameObject*> live(const dl::Scene* only = nullptr) {
    std::vector<dl::GameObject*> out;
    for (dl::Scene* s : {&scene(), &engine->persistent()})
      if (!only || s == only) s->each([&](dl::GameObject& o) { out.push_back(&o); }, false);
    return out;
  }
  // Any object of o's scene outside o's own subtree, or none.
  dl::GameObject* elsewhere(dl::GameObject& o, unsigned roll) {
    std::vector<dl::GameObject*> out;
    for (dl::GameObject* g : live(o.scene()))
      if (g != &o && !g->isDescendantOf(&o)) out.push_back(g);
    return out.empty() || roll % 3 == 0 ? nullptr : out[roll % out.size()];
  }
};

// Whatever happens to the tree, the kept lists are what a fresh walk would find, and so is the
// order in which behaviours run and components step.
TEST_F(KeptListsTest, TheListsMatchAFreshWalkThroughChurn) {
  useScenes();
  engine->loadSceneNow(0);
  std::mt19937 rng(5);
  for (int round = 0; round < 1500; ++round) {
    std::vector<dl::GameObject*> objs = live();
    dl::GameObject* o = objs.empty() ? nullptr : objs[rng() % objs.size()];
    const int op = static_cast<int>(rng() % 11);
    SCOPED_TRACE("round " + std::to_string(round) + " op " + std::to_string(op));
    if (!o && op > 0 && op < 9) continue;
    switch (op) {
      case 0: scene().create("root").add<Logger>(); break;
      case 1: o->scene()->create("child", o).add<Ticker>(); break;
      case 2: o->scene()->instantiate(*o, elsewhere(*o, rng())); break;
      case 3: o->scene()->destroy(o); break;
      case 4: o->setActive(!o->activeSelf()); break;
      case 5: {
        std::vector<dl::GameObject*> near = live(o->scene());  // sometimes its own subtree
        o->setParent(rng() % 4 ? elsewhere(*o, rng()) : near[rng() % near.size()]);
        break;
      }
      case 6:
        if (rng() % 2) o->add<Ticker>();
        else if (rng() % 2) o->add<dl::ParticleEffect>().play();  // a burst that dies down
        else
          for (auto* fx : o->getAll<dl::ParticleEffect>()) fx->stop();
        break;
      case 7: engine->dontDestroyOnLoad(o); break;
      case 8: o->add<Logger>().enabled = rng() % 2; break;
      case 9: engine->loadScene(static_cast<int>(rng() % 2)); [[fallthrough]];
      default: ticks(1);
    }
    ASSERT_TRUE(listsMatch());
    if (live().size() > 300) {
      for (dl::GameObject* r : engine->persistent().roots()) engine->persistent().destroy(r);
      engine->loadScene(0);
      ticks(1);
    }
  }
}

TEST_F(KeptListsTest, OnlyComponentsThatStepAreListedAsSteppers) {
  dl::GameObject& o = scene().create("o");
  o.add<Probe>();
  o.add<dl::Animator>();
  o.add<Ticker>();
  o.add<Logger>();
  const auto& steppers = scene().lists().list(dl::KeptLists::kSteppers);
  ASSERT_EQ(steppers.size(), 2u);
  EXPECT_EQ(steppers[0]->kind(), "Animator");
  EXPECT_EQ(steppers[1]->kind(), "TestTicker");
  EXPECT_EQ(scene().lists().list(dl::KeptLists::kBehaviours).size(), 2u);
}

// An effect is stepped while it has particles to move or emit, and left alone once it has none.
TEST_F(KeptListsTest, AnIdleEffectIsNotSteppedUntilItPlays) {
  dl::GameObject& before = scene().create("before");
  before.add<Ticker>();
  dl::GameObject& o = scene().create("smoke");
  dl::ParticleEffect& fx = o.add<dl::ParticleEffect>();
  fx.burst = 3;
  fx.lifeMin = fx.lifeMax = 0.1f;
  scene().create("after").add<Ticker>();
  const auto& steppers = scene().lists().list(dl::KeptLists::kSteppers);
  EXPECT_EQ(steppers.size(), 2u) << "idle";
  fx.play();
  ASSERT_EQ(steppers.size(), 3u);
  EXPECT_EQ(steppers[1], &fx) << "in walk order";
  ticks(60);
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_EQ(steppers.size(), 2u) << "died down";
  EXPECT_TRUE(listsMatch());
  EXPECT_TRUE(scene().instantiate(o).get<dl::ParticleEffect>()->resting()) << "a copy starts idle";
}

// The frame's behaviours are those on as it begins: one turned off on the way is skipped, one
// turned on waits for the next frame.
TEST_F(KeptListsTest, AnUpdateThatSwitchesAnotherObjectCountsFromTheNextOneOn) {
  struct Case {
    const char* what;
    bool laterStartsOn;
    std::vector<std::string> firstFrame, secondFrame;
  };
  const Case cases[] = {
      {"turned off", true, {"u:switch"}, {"u:switch"}},
      {"turned on", false, {"u:switch"}, {"u:switch", "u:later"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene().destroyAll();
    Switcher& sw = scene().create("switch").add<Switcher>();
    dl::GameObject& later = scene().create("later");
    later.add<Logger>();
    later.setActive(c.laterStartsOn);
    sw.flips = &later;
    ran().clear();
    ticks(1);
    EXPECT_EQ(ran(), c.firstFrame);
    sw.flips = nullptr;
    ran().clear();
    ticks(1);
    EXPECT_EQ(ran(), c.secondFrame);
  }
}

// A step that turns an object on reaches it in the same pass when a walk would still get there
// (further down), and in the next frame when the walk has passed it (further up).
TEST_F(KeptListsTest, AStepThatTurnsAnObjectOnStepsItWhereAWalkWould) {
  struct Case {
    const char* what;
    bool wakesLater;
    std::vector<std::string> firstFrame, secondFrame;
  };
  const Case cases[] = {
      {"further down", true, {"u:first", "s:first", "s:sleeper"}, {"u:first", "s:first", "s:sleeper"}},
      {"further up", false, {"u:first", "s:first"}, {"u:first", "s:sleeper", "s:first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene().destroyAll();
    dl::GameObject* sleeper = c.wakesLater ? nullptr : &scene().create("sleeper");
    dl::GameObject& first = scene().create("first");
    first.add<Logger>();
    if (c.wakesLater) sleeper = &scene().create("sleeper");
    sleeper->add<Ticker>();
    sleeper->setActive(false);
    first.add<Ticker>().wakes = sleeper;
    ran().clear();
    ticks(1);
    EXPECT_EQ(ran(), c.firstFrame);
    ran().clear();
    ticks(1);
    EXPECT_EQ(ran(), c.secondFrame);
  }
}

// Moving an object under another takes it out of the roots, and out from under a parent makes it
// a root: either way it runs once a frame and is found. A move into its own subtree is refused.
TEST_F(KeptListsTest, AMovedObjectRunsOnceAFrameWhereverItGoes) {
  struct Case {
    const char* what;
    bool startsAsRoot;
    bool toRoot;
  };
  const Case cases[] = {
      {"a root under another root", true, false},
      {"a child out to the roots", false, true},
      {"a child under another root", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene().destroyAll();
    dl::GameObject& home = scene().create("home");
    dl::GameObject& other = scene().create("other");
    dl::GameObject& mover = scene().create("mover", c.startsAsRoot ? nullptr : &home);
    mover.add<Logger>();
    mover.setParent(c.toRoot ? nullptr : &other);
    ran().clear();
    ticks(1);
    EXPECT_EQ(ran(), std::vector<std::string>{"u:mover"});
    EXPECT_EQ(scene().find("mover", true), &mover);
    EXPECT_EQ(std::count(scene().roots().begin(), scene().roots().end(), &mover), c.toRoot ? 1 : 0);
    EXPECT_TRUE(listsMatch());
  }
  dl::GameObject& top = scene().create("top");
  dl::GameObject& below = scene().create("below", &top);
  top.setParent(&below);
  EXPECT_EQ(top.parent(), nullptr) << "no loop";
  EXPECT_EQ(below.parent(), &top);
}
