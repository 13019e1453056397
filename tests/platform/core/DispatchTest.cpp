/*
 * Taps a button at the screen centre and checks which probe runs the operations its bindings name,
 * and with which argument. A binding without a target goes to the first behaviour that has the
 * operation; one with a target goes to that object alone. Calls that find no receiver end up in
 * the engine's list of broken links, which the tests count. Controls made in a loop are destroyed
 * before the next case, as the engine lives through all of them.
 */
#include <functional>

#include "platform/ui/Button.h"
#include "tests/platform/EngineFixture.h"

namespace {
const dl::Vec2 kCentre{dl::Engine::kWidth / 2.0f, dl::Engine::kHeight / 2.0f};
}

class DispatchTest : public EngineFixture {
 protected:
  // A button covering the screen centre, with the given bindings.
  dl::Button& button(const std::string& name, std::vector<dl::Binding> bindings) {
    dl::GameObject& o = scene().create(name);
    o.ui = true;
    auto& b = o.add<dl::Button>();
    b.size = {200, 100};
    b.bindings = std::move(bindings);
    return b;
  }
  static dl::Binding bind(const std::string& op, dl::Arg arg = dl::Arg::none(), const std::string& target = "") {
    dl::Binding b;
    b.op = op;
    b.arg = std::move(arg);
    b.target = target;
    return b;
  }
};

// A tap hands each binding's argument, of its own type, to the operation it names.
TEST_F(DispatchTest, ATapHandsEachOperationItsArgument) {
  struct Case {
    const char* what;
    dl::Binding binding;
    std::function<bool(const Probe&)> got;
  };
  const Case cases[] = {
      {"no argument", bind("hit"), [](const Probe& p) { return p.hits == 1; }},
      {"a number", bind("setInt", dl::Arg::ofInt(-42)), [](const Probe& p) { return p.lastInt == -42; }},
      {"a text", bind("setText", dl::Arg::ofString("wave 3")), [](const Probe& p) { return p.lastText == "wave 3"; }},
      {"a flag", bind("setFlag", dl::Arg::ofBool(true)), [](const Probe& p) { return p.lastFlag; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe& p = probed("receiver");
    dl::Button& b = button("control", {c.binding});
    engine->tap(kCentre);
    EXPECT_TRUE(c.got(p));
    // An old probe would come before the new one as first receiver of these untargeted calls, and
    // an old button would still lie under the tap.
    scene().destroy(&p.obj());
    scene().destroy(&b.obj());
    ticks(1);
  }
  EXPECT_TRUE(engine->brokenLinks().empty());
}

TEST_F(DispatchTest, ATargetNamesWhichObjectRunsTheOperation) {
  Probe& first = probed("first");
  Probe& second = probed("second");
  button("control", {bind("hit", {}, "second"), bind("setInt", dl::Arg::ofInt(5))});
  engine->tap(kCentre);
  EXPECT_EQ(first.hits, 0);
  EXPECT_EQ(second.hits, 1);
  EXPECT_EQ(first.lastInt, 5) << "without a target the first behaviour that has the operation runs it";
  // Still at the value a probe starts with, so the untargeted call ran on one probe and not on
  // both.
  EXPECT_EQ(second.lastInt, -1);
}

// A call that reaches nobody fails, is logged once however often it is made, and runs nothing else.
TEST_F(DispatchTest, ACallWithNoReceiverIsLoggedOnce) {
  struct Case {
    const char* what;
    dl::Binding binding;
  };
  const Case cases[] = {
      {"no class has the operation", bind("launchRocket")},
      {"the target does not exist", bind("hit", {}, "ghost")},
      {"the target lacks the operation", bind("setVolume", dl::Arg::ofInt(3), "bystander")},
  };
  Probe& bystander = probed("bystander");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list keeps the links of earlier cases, so its growth is measured. The direct dispatch()
    // logs the link; the two taps repeat the same call and must add nothing.
    size_t before = engine->brokenLinks().size();
    EXPECT_FALSE(engine->dispatch(c.binding));
    dl::Button& b = button("control", {c.binding});
    engine->tap(kCentre);
    engine->tap(kCentre);
    EXPECT_EQ(engine->brokenLinks().size(), before + 1);
    EXPECT_EQ(linksNaming(c.binding.op), 1);
    scene().destroy(&b.obj());
    ticks(1);
  }
  EXPECT_EQ(bystander.hits, 0);
}

TEST_F(DispatchTest, EveryBindingOfAControlRunsInOrder) {
  Probe& p = probed("receiver");
  button("control", {bind("setInt", dl::Arg::ofInt(1)), bind("hit"), bind("setInt", dl::Arg::ofInt(2))});
  engine->tap(kCentre);
  EXPECT_EQ(p.hits, 1);
  // In the reverse order 1 would be left here.
  EXPECT_EQ(p.lastInt, 2);
}

// An operation may take down the very control that called it; the calls after it still run.
TEST_F(DispatchTest, AControlThatGoesMidCallFinishesItsCalls) {
  Probe& p = probed("receiver");
  dl::Button& b = button("control", {bind("hit"), bind("setInt", dl::Arg::ofInt(9))});
  dl::Ops::get().add("TestProbe", "clearControls", [](dl::Behaviour& self, const dl::Arg&) {
    self.scene().find("control", false)->get<dl::Button>()->bindings.clear();
  });
  // Put first, so the button's list is emptied while the tap still has `hit` and `setInt` to run.
  // A loop over the button's own list would stop there or read destroyed bindings.
  b.bindings.insert(b.bindings.begin(), bind("clearControls"));
  engine->tap(kCentre);
  EXPECT_EQ(p.hits, 1);
  EXPECT_EQ(p.lastInt, 9);
}
