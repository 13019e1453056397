/*
 * Runs the same message check on the market and upgrade screens through a table whose functions
 * call showmsg on the screen's global instance. That instance is looked up when the function is
 * called, so the scene must be loaded first.
 */
#include <functional>
#include <string>

#include "GameFixture.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "screens/Market.h"
#include "screens/Upgrades.h"
#include "shell/SID.h"

namespace {

struct Screen {
  const char* name;
  int scene;
  std::function<void(const std::string&)> show;
};

const Screen kScreens[] = {
    {"market", SID::Market, [](const std::string& m) { Market::g->showmsg(m); }},
    {"upgrades", SID::Upgrade, [](const std::string& m) { Upgrades::g->showmsg(m); }},
};

}  // namespace

class MessageStripTest : public GameFixture {
 protected:
  dl::GameObject* object(const std::string& name) { return engine->scene().find(name, false); }
  bool raised() { return object("a_msg")->get<dl::Animator>()->getBool("bool"); }
  std::string text() { return object("msg")->get<dl::Text>()->text; }
};

// A message shown while another is up keeps the strip up for its own full second.
TEST_F(MessageStripTest, TheStripRisesWithAMessageAndFallsOneSecondAfterTheLatest) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    engine->loadSceneNow(s.scene);
    ticks(70);  // past any greeting of the screen's own
    ASSERT_FALSE(raised());
    s.show("first");
    EXPECT_TRUE(raised());
    ticks(40);
    s.show("second");
    EXPECT_EQ(text(), "second");
    // Now 80 ticks after the first message but 40 after the second: a timer still running from the
    // first would have dropped the strip. The next 25 make 65, just past the second's 60.
    ticks(40);
    EXPECT_TRUE(raised());
    ticks(25);
    EXPECT_FALSE(raised());
  }
}
