// A scene of one or two objects for each kind of name that can lead nowhere: the load reports it as
// one line naming the name, who uses it and where, and the scene still loads.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/core/Scene.h"

namespace fs = std::filesystem;

namespace {

// Global, so that the log sink needs no capture; the test that uses it clears it first.
std::vector<std::string> g_log;

class LinkCheckTest : public GameFixture {
 protected:
  // Real sprites, sounds and clips; a scene 0 of the test's own.
  void SetUp() override {
    GameFixture::SetUp();
    std::string pattern = (fs::temp_directory_path() / "dustline-links-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(fs::path(dir_) / "scenes");
    // Links rather than copies: names resolve against the game's real assets, while the scenes
    // folder beside them is private to the test.
    for (const char* d : {"sprites", "sounds", "clips"})
      fs::create_directory_symlink(fs::path(DUSTLINE_TEST_ASSETS) / d, fs::path(dir_) / d);
    // Comes last, when the folder the engine is to read is complete.
    boot("", dir_);
  }
  // The base fixture is torn down while the folder still exists. remove_all deletes the symlinks
  // themselves and does not follow them, so the real assets stay.
  void TearDown() override {
    GameFixture::TearDown();
    fs::remove_all(dir_);
  }
  // Writes both JSON arrays into one scene file, loads it and returns the broken links found. Each
  // call overwrites the same file, so the scene is number 0 and its lines start with "scene
  // 0-links: " every time.
  std::vector<std::string> load(const std::string& objects, const std::string& templates = "[]") {
    std::ofstream(fs::path(dir_) / "scenes" / "0-links.json")
        << R"({"objects": )" << objects << R"(, "templates": )" << templates << "}";
    engine->loadSceneNow(0);
    // Broken names must not stop the load; the scene has to become the current one all the same.
    EXPECT_EQ(engine->sceneId(), 0);
    return takeBrokenLinks();
  }
  std::string dir_;
};

// `objects` and `templates` are JSON arrays pasted into the file as they are, so a case without
// templates still needs "[]".
struct Case {
  const char* what;
  std::string objects, templates;
  std::string line;  // after "scene 0-links: "; empty: none
};

}  // namespace

// A line gives the user in brackets, as a component or as class and field, and then the object's
// path, which starts with Templates/ for a template. Objects sharing a bad name share a line: p0
// to p4 all want pad_nope, so three paths are listed and the other two become "2 more".
TEST_F(LinkCheckTest, EachBrokenNameIsOneLineSayingWhoUsesItAndWhere) {
  // Supplies a behaviour that runs "go", so button cases can break one thing at a time. It ends in
  // a comma and so needs another object after it.
  const std::string nav = R"({"name": "nav", "behaviour": "SceneLink"}, )";
  // An operation without a target may be run by any behaviour in the scene; with a target, only
  // that object's behaviours count. So "go" aimed at cog is broken although nav runs it. In a
  // tutorial line the name stands between the two # signs, and the letter before them tells a
  // picture (@i) from a clip (@v).
  const std::vector<Case> cases = {
      {"names that all resolve", "[" + nav + R"({"name": "go", "button": {"op": "go", "int": 1, "sound": "boom_small"}},
          {"name": "pad", "sprite": {"sprite": "tur_talos"}},
          {"name": "cog", "behaviours": [{"class": "Spin", "fields": {"speed": 2}}]}])",
       "[]", ""},
      {"a button's operation no behaviour runs", "[" + nav + R"({"name": "go", "button": {"op": "og", "int": 1}}])",
       "[]", R"(no behaviour of the scene runs "og" (Button) on go)"},
      {"a button's target that is not there",
       "[" + nav + R"({"name": "go", "button": {"op": "go", "int": 1, "target": "navv"}}])", "[]",
       R"(no object "navv" to run "go" (Button) on go)"},
      {"a button's target without the operation",
       "[" + nav + R"({"name": "cog", "behaviour": "Spin"}, {"name": "go", "button": {"op": "go", "target": "cog"}}])",
       "[]", R"(no behaviour of "cog" runs "go" (Button) on go)"},
      {"a slider's operation", R"([{"name": "vol", "slider": {"op": "setVolum"}}])", "[]",
       R"(no behaviour of the scene runs "setVolum" (Slider) on vol)"},
      {"a field key its class does not describe",
       R"([{"name": "cog", "behaviours": [{"class": "Spin", "fields": {"sped": 2}}]}])", "[]",
       R"(Spin has no field "sped" on cog)"},
      {"a unit's spawner", "[]",
       R"([{"name": "SCOUT", "behaviours": [{"class": "Enemy", "fields": {"sname": "initE1x"}}]}])",
       R"(no behaviour of the scene runs "initE1x" (Enemy.sname) on Templates/SCOUT)"},
      {"a field that names a missing object", "[]",
       R"([{"name": "gun", "behaviours": [{"class": "Gun", "fields": {"b": "b_nope"}}]}])",
       R"(Gun.b names no object "b_nope" on Templates/gun)"},
      {"a sprite a field names", "[]",
       R"([{"name": "gun", "behaviours": [{"class": "Gun", "fields": {"gimg": "tur_nope"}}]}])",
       R"(no sprite "tur_nope" (Gun.gimg) on Templates/gun)"},
      {"a template", R"([{"name": "unit", "template": "SCOUTT"}])", "[]", R"(no template "SCOUTT" on unit)"},
      {"a behaviour class", R"([{"name": "cog", "behaviour": "Spinn"}])", "[]", R"(no behaviour class "Spinn" on cog)"},
      {"a sprite", R"([{"name": "pad", "sprite": {"sprite": "pad_nope"}}])", "[]",
       R"(no sprite "pad_nope" (SpriteRenderer) on pad)"},
      {"an animation frame", R"([{"name": "pad", "animator": {"states": {"walk": {"frames": ["walk_nope"]}}}}])", "[]",
       R"(no sprite "walk_nope" (Animator state walk) on pad)"},
      {"a sound", R"([{"name": "boom", "audio": {"clip": "boom_nope"}}])", "[]",
       R"(no sound "boom_nope" (AudioPlayer) on boom)"},
      {"a button's click", "[" + nav + R"({"name": "go", "button": {"op": "go", "sound": "clik"}}])", "[]",
       R"(no sound "clik" (Button) on go)"},
      {"a frame clip", R"([{"name": "tv", "video": {"clip": "tv_nope"}}])", "[]",
       R"(no frame clip "tv_nope" (VideoPlayer) on tv)"},
      {"a picture a tutorial line shows", "[]",
       R"([{"name": "tut", "behaviours": [{"class": "Tutorial", "fields": {"a1m1": ["Hello.", "@i#pic_nope#Tap it."]}}]}])",
       R"(no sprite "pic_nope" (Tutorial.a1m1) on Templates/tut)"},
      {"a clip a tutorial line plays", "[]",
       R"([{"name": "tut", "behaviours": [{"class": "Tutorial", "fields": {"up": ["@v#clip_nope#Watch."]}}]}])",
       R"(no frame clip "clip_nope" (Tutorial.up) on Templates/tut)"},
      {"one name many objects use",
       R"([{"name": "grid", "children": [{"name": "p0", "sprite": {"sprite": "pad_nope"}},
          {"name": "p1", "sprite": {"sprite": "pad_nope"}}, {"name": "p2", "sprite": {"sprite": "pad_nope"}},
          {"name": "p3", "sprite": {"sprite": "pad_nope"}}, {"name": "p4", "sprite": {"sprite": "pad_nope"}}]}])",
       "[]", R"(no sprite "pad_nope" (SpriteRenderer) on grid/p0, grid/p1, grid/p2 and 2 more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case without a fault expects no lines at all, not a line holding just the prefix.
    const std::vector<std::string> want =
        c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{"scene 0-links: " + c.line};
    EXPECT_EQ(load(c.objects, c.templates), want);
  }
}

TEST_F(LinkCheckTest, ABrokenNameIsOneWarningOnceAndTheGameGoesOn) {
  g_log.clear();
  dl::setLogSink([](const std::string& l) { g_log.push_back(l); });
  const std::string objects = R"([{"name": "cog", "behaviours": [{"class": "Spin", "fields": {"sped": 2}}]}])";
  load(objects);
  // The same scene again: its broken name was already logged, so this load must add no second
  // warning.
  load(objects);
  // The log puts "broken link: " before the text that load() returns.
  EXPECT_EQ(g_log, std::vector<std::string>{R"(broken link: scene 0-links: Spin has no field "sped" on cog)"});
  ASSERT_NE(engine->scene().find("cog", false), nullptr);
  ticks(2);
  // The unmatched key changed nothing: after two ticks the angle is what Spin's default speed
  // gives.
  EXPECT_FLOAT_EQ(engine->scene().find("cog", false)->localRot, -8);  // the code's own speed
}
