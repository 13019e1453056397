/*
 * Steps the engine tick by tick and checks on which tick a delayed call or a waiting routine takes
 * effect, and that neither outlives its owner. Calls show in the probe's hits and lastInt,
 * routines in a step counter and a flag set when their frame is destroyed. Those counters are
 * locals of the test that the routines point at, so a routine has to end before they go out of
 * scope. The expected counts take sixty ticks as one second.
 */
#include <functional>
#include <stdexcept>

#include "tests/platform/EngineFixture.h"

using dl::Routine;

namespace {
// Notes when the routine's frame is let go, so a test sees a cancelled routine freed.
struct Freed {
  bool* flag;
  ~Freed() { *flag = true; }
};

// Never returns by itself, so `freed` turns true only when the frame is destroyed from outside.
// `wait` is taken by value because the frame must own it: the caller's temporary is gone by the
// second step.
Routine stepsAfter(int* steps, bool* freed, std::function<dl::WaitAwaiter()> wait) {
  [[maybe_unused]] Freed f{freed};  // marks the frame freed when it goes
  for (;;) {
    ++*steps;
    co_await wait();
  }
}

// Counts once before its wait and throws on being resumed, so `steps` stays at 1.
Routine failsAfterAFrame(int* steps) {
  ++*steps;
  co_await dl::frames(1);
  throw std::runtime_error("out of ammunition");
}

// A static, so the log sink can reach it without capturing anything; lines stay until cleared.
std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

class TimersTest : public EngineFixture {};

TEST_F(TimersTest, ADelayedCallRunsItsOperationByNameWhenDue) {
  Probe& p = probed("turret");
  p.invoke("setInt", 0.5f);  // no argument: the operation sees zero
  p.invoke("hit", 0.5f);
  EXPECT_TRUE(p.isInvoking("hit"));
  // Half a second is 30 ticks: nothing may have run after 29, and both calls have run after one
  // more.
  ticks(29);
  EXPECT_EQ(p.hits, 0);
  ticks(1);
  EXPECT_EQ(p.hits, 1);
  EXPECT_EQ(p.lastInt, 0);
  EXPECT_FALSE(p.isInvoking("hit"));
  ticks(60);
  EXPECT_EQ(p.hits, 1) << "a delayed call runs once";
}

TEST_F(TimersTest, ADelayedCallIsDroppedWhenCancelledOrItsOwnerGoes) {
  struct Case {
    const char* what;
    void (*undo)(Probe&);
    bool othersPending;  // its calls of other names, just after
  };
  // Only the cancel without a name drops setInt at once. After a destroy or a switch-off the call
  // still counts as pending, as no tick has passed yet.
  const Case cases[] = {
      {"cancelled by name", [](Probe& p) { p.cancelInvoke("hit"); }, true},
      {"all cancelled", [](Probe& p) { p.cancelInvoke(); }, false},
      {"owner destroyed", [](Probe& p) { p.scene().destroy(&p.obj()); }, true},
      {"owner switched off", [](Probe& p) { p.obj().setActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& p = probed("turret");
    Probe& other = probed("other");
    p.invoke("hit", 0.2f);
    p.invoke("setInt", 0.2f);
    other.invoke("hit", 0.2f);
    dl::ObjHandle h = p.obj().handle();
    c.undo(p);
    EXPECT_EQ(p.isInvoking("setInt"), c.othersPending);
    // The calls fall due after 12 ticks, so 20 are enough to show whether they ran.
    ticks(20);
    // Once the owner is destroyed `p` dangles, so its hits are read only while the handle still
    // leads to the object.
    if (dl::GameObject* o = h.get()) {
      EXPECT_EQ(p.hits, 0);
      o->setActive(true);
      ticks(20);
      EXPECT_EQ(p.hits, 0) << "nor later, when its owner is back";
      scene().destroy(o);
    }
    EXPECT_EQ(other.hits, 1) << "another behaviour's call of the same name stays";
    scene().destroy(&other.obj());
    ticks(1);
  }
}

TEST_F(TimersTest, ADelayedCallOfAnUnknownOperationIsLoggedOnce) {
  Probe& p = probed("turret");
  // Due at once and after 6 ticks, so both calls fail within the 10 ticks below but share one
  // line.
  p.invoke("reloadTurret", 0);
  p.invoke("reloadTurret", 0.1f);
  ticks(10);
  EXPECT_EQ(linksNaming("TestProbe.reloadTurret"), 1);
}

// How long each kind of wait holds a routine: the ticks from its start to its second step.
TEST_F(TimersTest, ARoutineWaitsFramesSecondsOrACondition) {
  bool ready = false;
  struct Case {
    const char* what;
    std::function<dl::WaitAwaiter()> wait;
    int ticks;
  };
  const Case cases[] = {
      {"one frame", [] { return dl::frames(1); }, 1},
      {"three frames", [] { return dl::frames(3); }, 3},
      {"no frames is one", [] { return dl::frames(0); }, 1},
      {"half a second", [] { return dl::seconds(0.5); }, 30},
      {"no time", [] { return dl::seconds(0); }, 1},
      {"a condition met on the fifth tick", [&ready] { return dl::until([&ready] { return ready; }); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case's condition reads this variable by reference, and all cases share it.
    ready = false;
    Probe& p = probed("blinker");
    int steps = 0;
    bool freed = false;
    p.startRoutine(stepsAfter(&steps, &freed, c.wait));
    EXPECT_EQ(steps, 1) << "a routine runs at once up to its first wait";
    int waited = 0;
    // The cap makes a routine that never resumes fail the count below instead of hanging the test.
    while (steps == 1 && waited < 100) {
      // Set before the fifth tick runs, so that tick sees the condition met and `waited` ends at
      // 5.
      if (++waited == 5) ready = true;
      ticks(1);
    }
    EXPECT_EQ(waited, c.ticks);
    scene().destroy(&p.obj());
    ticks(2);
    EXPECT_TRUE(freed);
  }
}

// A routine ends with its owner, and its frame is let go; the owner's other routines do not run on.
TEST_F(TimersTest, ARoutineIsCancelledWhenItsOwnerGoes) {
  struct Case {
    const char* what;
    void (*undo)(Probe&);
  };
  const Case cases[] = {
      {"stopped", [](Probe& p) { p.stopRoutines(); }},
      {"owner destroyed", [](Probe& p) { p.scene().destroy(&p.obj()); }},
      {"owner's parent destroyed", [](Probe& p) { p.scene().destroy(p.obj().parent()); }},
      {"owner switched off", [](Probe& p) { p.obj().setActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& holder = probed("holder");
    Probe& p = probed("blinker", false, &holder.obj());
    Probe& other = probed("other");
    dl::ObjHandle held = holder.obj().handle();
    int steps = 0, otherSteps = 0;
    bool freed = false, otherFreed = false;
    auto everyFrame = [] { return dl::frames(1); };
    p.startRoutine(stepsAfter(&steps, &freed, everyFrame));
    other.startRoutine(stepsAfter(&otherSteps, &otherFreed, everyFrame));
    // One step at the start and one in each of three ticks make 4.
    ticks(3);
    ASSERT_EQ(steps, 4);
    c.undo(p);
    ticks(5);
    EXPECT_LE(steps, 5) << "no step after the frame it went in";
    EXPECT_TRUE(freed);
    // The other owner's routine runs on undisturbed: 1 + 3 + 5 steps.
    EXPECT_EQ(otherSteps, 9);
    EXPECT_FALSE(otherFreed);
    // Where the parent was destroyed, `holder` dangles by now, so the object is looked up through
    // its handle.
    scene().destroy(held.get());
    scene().destroy(&other.obj());
    ticks(2);
    EXPECT_TRUE(otherFreed);
  }
}

TEST_F(TimersTest, ARoutineThatThrowsIsLoggedAndEndsAlone) {
  logged().clear();
  dl::setLogSink([](const std::string& l) { logged().push_back(l); });
  Probe& p = probed("gun");
  int steps = 0, otherSteps = 0;
  bool otherFreed = false;
  p.startRoutine(failsAfterAFrame(&steps));
  p.startRoutine(stepsAfter(&otherSteps, &otherFreed, [] { return dl::frames(1); }));
  ticks(3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(otherSteps, 4);
  // Exactly one line: the exception is logged once, and the routine beside it adds nothing.
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_NE(logged()[0].find("out of ammunition"), std::string::npos);
  // Stopped here, while what its frame points at is still alive.
  p.stopRoutines();
  ticks(1);
  EXPECT_TRUE(otherFreed);
}
