#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/store/PrefsStore.h"
#include "shell/KeyBindings.h"

class KeyBindingsTest : public GameFixture {};

TEST_F(KeyBindingsTest, EveryActionHasItsOwnDefaultKey) {
  for (const KeyAction& a : KeyBindings::actions()) {
    EXPECT_EQ(KeyBindings::keyFor(a.id), a.key) << a.id;
    EXPECT_EQ(KeyBindings::actionFor(a.key), &a) << a.key << " does two things";
  }
}

// A rebinding never leaves one key doing two things: the action that had the key takes the old one.
TEST_F(KeyBindingsTest, RebindingSwapsOrRefuses) {
  struct Case {
    const char* id;
    const char* key;
    bool ok;
    const char* idKey;     // the action's key afterwards
    const char* other;     // another action to look at
    const char* otherKey;  // and its key afterwards
  };
  const Case cases[] = {
      {"start", "s", true, "S", "talos", "Q"},      // a free key, written as a player types it
      {"start", "Q", true, "Q", "talos", "Space"},  // taken: TALOS gets SPACE
      {"back", "Backspace", true, "Backspace", "cancel", "Escape"},
      {"start", "F11", false, "Space", "talos", "Q"},  // fullscreen keeps its key
      {"back", "AC_Back", false, "Escape", "cancel", "Backspace"},
      {"start", "NoSuchKey", false, "Space", "talos", "Q"},
      {"nothing", "S", false, "", "talos", "Q"},
  };
  for (const Case& c : cases) {
    boot();
    EXPECT_EQ(KeyBindings::rebind(c.id, c.key), c.ok) << c.id << " " << c.key;
    EXPECT_EQ(KeyBindings::keyFor(c.id), c.idKey) << c.id << " " << c.key;
    EXPECT_EQ(KeyBindings::keyFor(c.other), c.otherKey) << c.id << " " << c.key;
  }
}

TEST_F(KeyBindingsTest, ASavedKeyThatMeansNothingFallsBackToTheDefault) {
  for (const char* saved : {"", "NoSuchKey", "F11", "AC Back"}) {
    engine->prefs().setString(KeyBindings::prefKey("pause"), saved);
    EXPECT_EQ(KeyBindings::keyFor("pause"), "P") << "saved \"" << saved << "\"";
  }
  engine->prefs().setString(KeyBindings::prefKey("pause"), "escape");
  EXPECT_EQ(KeyBindings::keyFor("pause"), "Escape");
}

TEST_F(KeyBindingsTest, ResetGivesEveryActionItsDefaultAgain) {
  ASSERT_TRUE(KeyBindings::rebind("music", "N"));
  ASSERT_EQ(KeyBindings::keyFor("sound"), "M");
  KeyBindings::resetAll();
  EXPECT_EQ(KeyBindings::keyFor("music"), "M");
  EXPECT_EQ(KeyBindings::keyFor("sound"), "N");
}
