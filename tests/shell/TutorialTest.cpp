// The tutorial panel: the 120-tick start, typing at one letter per 0.02 s with the letter sound,
// taps that advance, picture and clip lines, and each dialogue played to its end once per player.
// The tests run the real panel part inside a copy of the assets, the way a screen includes it.
#include "shell/Tutorial.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/MissionController.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/Visual.h"
#include "platform/host/FullEngine.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/PrefsStore.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kPanelScene = 42;  // a scene of the copied assets that holds nothing but the panel

// The last two arguments make a parse error throw and let comments in the asset files pass. Those
// comments are lost when the result is written back.
json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, true, true);
}
// The temporary stream is closed at the end of the statement, so the file is complete before an
// engine reads it.
void writeJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

// Counts what reaches the speakers, so the typing sound can be heard in a headless test.
class CountingAudio : public dl::AudioOut {
 public:
  int plays = 0;
  // The running count doubles as the returned voice number, which therefore starts at 1 and is not
  // repeated.
  int play(const dl::Pcm&, float, bool) override { return ++plays; }
  void stop(int) override {}
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  // Each voice counts as finished at once, so no sound holds up the next and the count follows the
  // calls alone.
  bool playing(int) const override { return false; }
};

}  // namespace

class TutorialTest : public GameFixture {
 protected:
  // Static because the copy is made once for the suite; the tests only read it, while their saved
  // state lives in the engine's preferences.
  static inline fs::path assets;

  // A copy of the game's assets with a panel-only scene, and the battle scenes including the
  // panel at the end of their canvas with the controller's "tut" pointed at it.
  static void SetUpTestSuite() {
    // The process id keeps parallel runs from deleting each other's copy.
    assets = fs::temp_directory_path() / ("dustline-tutorial-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::copy(DUSTLINE_TEST_ASSETS, assets, fs::copy_options::recursive);
    // This file name and the load in visit both take the scene number from kPanelScene, so the two
    // stay in step.
    writeJson(assets / "scenes" / (std::to_string(kPanelScene) + "-tutorial_test.json"),
              {{"name", "tutorial_test"},
               {"objects", json::array({{{"name", "Main Camera"}, {"camera", {{"size", 3.6}}}}})},
               {"ui", json::array(
                          {{{"name", "Canvas"}, {"children", json::array({{{"include", "parts/tutorial.json"}}})}}})}});
    // The edit goes to the shared battle parts and not to one scene, which lets a single change
    // serve both Act1 and Act2.
    const fs::path hud = assets / "scenes" / "parts" / "battle_hud.json";
    json h = readJson(hud);
    for (auto& root : h)
      if (root.value("name", "") == "Canvas") root["children"].push_back({{"include", "parts/tutorial.json"}});
    writeJson(hud, h);
    const fs::path objs = assets / "scenes" / "parts" / "battle_objects.json";
    json o = readJson(objs);
    // Only MissionController behaviours are touched. The value is the panel object's name, the
    // same one that tutorial() searches for.
    for (auto& obj : o)
      if (obj.contains("behaviours"))
        for (auto& b : obj["behaviours"])
          if (b.value("class", "") == "MissionController") b["fields"]["tut"] = "tutorial";
    writeJson(objs, o);
  }
  static void TearDownTestSuite() { fs::remove_all(assets); }

  void SetUp() override {
    GameFixture::SetUp();  // registers the game's classes once
    // The base fixture's engine is destroyed before the new one is built; assigning alone would
    // construct the second while the first still lives.
    engine.reset();
    dl::EngineConfig cfg;
    cfg.assetsDir = assets.string();
    engine = std::make_unique<dl::FullEngine>(cfg);
    auto a = std::make_unique<CountingAudio>();
    // Taken before the move, which leaves the unique_ptr empty. The engine owns the object from
    // then on, so this pointer is good only while that engine lives.
    audio = a.get();
    engine->setAudio(std::move(a));
  }

  // Loads the panel-only scene with a letter sound standing in for the shared one.
  Tutorial& visit() {
    // Each visit loads the scene again, so tests take the reference it returns instead of keeping
    // one from an earlier visit.
    engine->loadSceneNow(kPanelScene);
    dl::GameObject& s = engine->scene().create("letter_sound");
    auto& p = s.add<dl::AudioPlayer>();
    p.clip = "letter";
    // A bare pointer to a component of this scene, kept in shared data: it has to be set again
    // after each load, and before the tick that runs the panel.
    ctx().shared().msg_letter = &p;
    ticks(1);
    return tutorial();
  }
  Tutorial& tutorial() {
    dl::GameObject* o = engine->scene().find("tutorial", false);
    EXPECT_NE(o, nullptr);
    return *o->get<Tutorial>();
  }
  // The placeholder makes a missing text field fail even where an empty text is expected.
  std::string typed(Tutorial& t) { return t.msg ? t.msg->text : "<no msg>"; }
  // Reads the animator flag that slides the panel in: true from begin until the dialogue is over,
  // whatever the animation has reached by then.
  bool come(Tutorial& t) { return t.op && t.op->getBool("come"); }
  // Looks at the whole parent chain, so a picture under a hidden parent counts as hidden.
  bool shown(dl::Image* i) { return i && i->obj().activeInHierarchy(); }
  // Lets the running line finish typing.
  void finishTyping() { ticks(400); }
  // A tap where the player sees the panel, through the engine's touch picking.
  void tapPanel(Tutorial& t) { engine->tap(engine->screenCentre(t.op->obj())); }

  CountingAudio* audio = nullptr;
};

TEST_F(TutorialTest, PanelPartWiresEveryFieldAndCarriesAllEightDialogues) {
  Tutorial& t = visit();
  ASSERT_NE(t.msg, nullptr);
  ASSERT_NE(t.op, nullptr);
  ASSERT_NE(t.img, nullptr);
  ASSERT_NE(t.vid, nullptr);
  ASSERT_NE(t.v, nullptr);
  EXPECT_EQ(&t.v->obj(), &t.vid->obj()) << "the clip must play onto the video slot's picture";
  EXPECT_FALSE(shown(t.img));
  EXPECT_FALSE(shown(t.vid));
  EXPECT_FALSE(come(t));
  // Walks the ids the panel itself declares, so a newly added dialogue is checked without a change
  // here.
  for (int id : Tutorial::ids()) {
    const auto* d = t.dialogue(id);
    ASSERT_NE(d, nullptr) << "dialogue " << id;
    EXPECT_GE(d->size(), 4u) << "dialogue " << id;
  }
}

// A picture or clip that does not exist would show a checker or nothing beside the text.
TEST_F(TutorialTest, EveryPictureAndClipTheDialoguesNameExists) {
  Tutorial& t = visit();
  for (int id : Tutorial::ids())
    for (const std::string& line : *t.dialogue(id)) {
      if (line.rfind("@i#", 0) == 0 || line.rfind("@v#", 0) == 0) {
        // A marked line is "@i#name#text" or "@v#name#text". The search starts at 3, just past the
        // first #. For "@i#tut_pic_oil#Oil text" it finds index 14, so the name is the 11
        // characters from 3 and the text begins at 15.
        const size_t end = line.find('#', 3);
        ASSERT_NE(end, std::string::npos) << line;
        const std::string name = line.substr(3, end - 3);
        EXPECT_FALSE(line.substr(end + 1).empty()) << "a marked line with nothing to type: " << line;
        if (line[1] == 'i') {
          EXPECT_TRUE(engine->sprites().has(name)) << "picture " << name;
        } else {
          const dl::Engine::Clip* c = engine->clip(name);
          ASSERT_NE(c, nullptr) << "clip " << name;
          // One frame would be a still picture, and each frame must also exist as a sprite of its
          // own.
          EXPECT_GE(c->frames.size(), 2u) << "clip " << name;
          for (const std::string& f : c->frames) EXPECT_TRUE(engine->sprites().has(f)) << "frame " << f;
        }
      } else {
        // rfind with position 0 only tests the first character. A leading @ without a picture or
        // clip marker types nothing, yet costs the player a tap.
        EXPECT_NE(line.rfind('@', 0), 0u) << "a line that shows nothing: " << line;
      }
    }
}

TEST_F(TutorialTest, MarketDialogueStartsAfter120TicksTypesWithTheLetterSoundAndPlaysOnce) {
  Tutorial& t = visit();
  // The id goes in before begin, which looks up that dialogue's stored key to decide whether to
  // start.
  t.tut_id = -2;
  t.begin();
  EXPECT_TRUE(come(t)) << "the panel slides in at once";
  EXPECT_TRUE(t.tut_Start);
  // One tick short of the delay: the panel is already in, but no line has been taken. The next
  // tick makes the count 120 and brings the first line.
  ticks(119);
  EXPECT_EQ(typed(t), "");
  EXPECT_EQ(t.did, 0);
  ticks(1);
  EXPECT_EQ(t.sec, 120);
  EXPECT_EQ(t.did, 1);
  const std::vector<std::string> lines = *t.dialogue(-2);
  // Drops the marker and name if the first line has them, leaving the text that gets typed.
  const std::string first = lines[0].rfind('@', 0) == 0 ? lines[0].substr(lines[0].find('#', 3) + 1) : lines[0];
  EXPECT_EQ(typed(t), first.substr(0, 1)) << "the first letter comes with the first line";

  // Half a second at 0.02 s a letter: 25 more letters.
  const int before = audio->plays;
  ticks(30);
  const size_t n = typed(t).size();
  // Guards the count below: a shorter first line would be finished before 26 letters and say
  // nothing about the speed.
  ASSERT_GT(first.size(), 26u);
  EXPECT_EQ(n, 26u);
  EXPECT_EQ(first.substr(0, n), typed(t));
  // The count was taken after the first letter had sounded, so 26 letters on screen mean 25 new
  // sounds.
  EXPECT_EQ(audio->plays - before, static_cast<int>(n) - 1) << "one letter sound per letter";
  // Here 400 ticks at 60 a second are about 6.7 seconds, time for some 330 letters at 0.02 s each.
  finishTyping();
  EXPECT_EQ(typed(t), first);
  ticks(300);
  EXPECT_EQ(t.did, 1) << "lines wait for a tap";

  for (size_t i = 1; i < lines.size(); ++i) {
    tapPanel(t);
    finishTyping();
  }
  EXPECT_TRUE(come(t));
  EXPECT_FALSE(PlayerRecord::Progress::tutDone(-2)) << "left before the end, it would come again";
  tapPanel(t);
  EXPECT_FALSE(come(t)) << "one more tap after the last line sends the panel away";
  // Read from the store by its literal key, which also fixes how the id is spelled in the save.
  EXPECT_EQ(engine->prefs().getInt("tut_-2", 0), 1);
  EXPECT_FALSE(t.ht[-2]);
  tapPanel(t);  // harmless once the panel is away
  EXPECT_EQ(engine->prefs().getInt("tut_-2", 0), 1);

  Tutorial& again = visit();
  again.tut_id = -2;
  again.begin();
  EXPECT_FALSE(again.tut_Start);
  EXPECT_FALSE(come(again));
  // Runs well past the 120-tick delay, so a start that was merely postponed would show.
  ticks(200);
  EXPECT_EQ(typed(again), "");
  EXPECT_EQ(again.did, 0);
}

TEST_F(TutorialTest, PictureVideoAndBlankLines) {
  Tutorial& t = visit();
  // Put in place before begin: a picture line with a surplus third #, a plain line, a clip line, a
  // line that only looks marked, and a line ending in a two-byte letter.
  t.mr = std::vector<std::string>{"@i#tut_pic_oil#Oil text#ignored", "Plain line", "@v#tut_refuel#Clip text",
                                  "@note for the writers", "After é"};
  t.tut_id = -2;
  t.begin();
  ticks(120);
  finishTyping();
  EXPECT_TRUE(shown(t.img));
  EXPECT_EQ(t.img->sprite, "tut_pic_oil");
  EXPECT_FALSE(shown(t.vid));
  EXPECT_EQ(typed(t), "Oil text") << "only the text after the name, up to a third #";

  // Advances by direct call, leaving touch picking to the tests that tap.
  t.nxtDialog();
  finishTyping();
  EXPECT_FALSE(shown(t.img)) << "a plain line hides the picture again";
  EXPECT_EQ(typed(t), "Plain line");

  t.nxtDialog();
  finishTyping();
  EXPECT_TRUE(shown(t.vid));
  EXPECT_FALSE(shown(t.img));
  EXPECT_EQ(t.v->clip, "tut_refuel");
  EXPECT_TRUE(t.v->loop);
  EXPECT_TRUE(t.v->isPlaying()) << "a looping clip keeps playing while the line stands";
  EXPECT_EQ(typed(t), "Clip text");

  t.nxtDialog();
  ticks(10);
  EXPECT_FALSE(shown(t.vid));
  EXPECT_FALSE(t.v->isPlaying());
  EXPECT_EQ(typed(t), "Clip text") << "a blank line leaves the text and costs one tap";
  // The blank line is counted like the others: four lines taken, although only three showed
  // something.
  EXPECT_EQ(t.did, 4);

  t.nxtDialog();
  finishTyping();
  EXPECT_EQ(typed(t), "After é") << "a letter of two bytes is typed whole";
  // All five lines are used up, so this call closes the panel and stores the dialogue as done.
  t.nxtDialog();
  EXPECT_FALSE(come(t));
  EXPECT_TRUE(PlayerRecord::Progress::tutDone(-2));
}

TEST_F(TutorialTest, ATapDuringTypingStartsTheNextLineAtOnce) {
  Tutorial& t = visit();
  t.up = std::vector<std::string>{"A long first line that takes a good while to type out in full.", "Second."};
  t.tut_id = -1;
  t.begin();
  ticks(130);
  // Ten ticks after the start about 9 of the line's 62 letters are out, so the tap below does land
  // in the middle of typing.
  ASSERT_LT(typed(t).size(), (*t.up)[0].size());
  tapPanel(t);
  // No tick lies between the tap and this check: the tap itself replaces the text with the next
  // line's first letter.
  EXPECT_EQ(typed(t), "S");
  finishTyping();
  EXPECT_EQ(typed(t), "Second.") << "the cut line must not go on typing into the next";
}

// Letters follow the clock: a slow frame types every letter that fell due in it, with one sound.
TEST_F(TutorialTest, TypingKeepsFiftyLettersASecondAtAnyFrameRate) {
  // Half a second always yields 25 letters after the first; the sounds depend on the frame. At
  // 1/60 s no frame has more than one letter due, so 25 frames sound, plus the first: 26. At 1/30
  // s each of the 15 frames types, giving 16. At 0.1 s five frames type 5 letters each, giving 6.
  struct Case {
    float frame;
    int frames;  // half a second of them
    int sounds;  // frames that typed, the first letter's included
  } cases[] = {{1.0f / 60, 30, 26}, {1.0f / 30, 15, 16}, {0.1f, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Tutorial& t = visit();
    t.up = std::vector<std::string>{std::string(80, 'x')};
    t.tut_id = -1;
    t.begin();
    ticks(Tutorial::kStartDelay);
    ASSERT_EQ(typed(t), "x");
    const int before = audio->plays;
    for (int i = 0; i < c.frames; ++i) engine->tick(c.frame);
    EXPECT_EQ(typed(t).size(), 26u);
    // The first letter sounded before the count was taken, hence the 1 added back.
    EXPECT_EQ(audio->plays - before + 1, c.sounds);
    // Brings the total to two seconds, when 100 letters would have been due but the line has only
    // 80.
    for (int i = 0; i < 3 * c.frames; ++i) engine->tick(c.frame);
    EXPECT_EQ(typed(t).size(), 80u) << "two seconds type the whole line and no more";
  }
}

// Which ids begin: the eight dialogue ids while their key is not 1, nothing else.
TEST_F(TutorialTest, BeginFollowsTheRecordKeys) {
  struct Case {
    int id;
    int stored;  // -1: key absent
    bool begins;
  };
  // A stored 0 counts like an absent key, and only 1 blocks the start. The ids 0, 4 and -3 belong
  // to no dialogue, so they stay away even with nothing stored.
  const Case cases[] = {{-1, -1, true}, {-2, 0, true},  {1, -1, true},  {2, 1, false},  {3, 0, true},   {12, 1, false},
                        {13, -1, true}, {16, 1, false}, {0, -1, false}, {4, -1, false}, {-3, -1, false}};
  for (const Case& c : cases) {
    // Clears the key left by the case before.
    engine->prefs().deleteAll();
    if (c.stored >= 0) engine->prefs().setInt(PlayerRecord::Progress::tutKey(c.id), c.stored);
    Tutorial& t = visit();
    t.tut_id = c.id;
    t.begin();
    EXPECT_EQ(t.tut_Start, c.begins) << "id " << c.id;
    EXPECT_EQ(come(t), c.begins) << "id " << c.id;
  }
  EXPECT_EQ(PlayerRecord::Progress::tutKey(-1), "tut_-1");
}

TEST_F(TutorialTest, AnEmptyDialogueEndsOnTheFirstCallAndIsStored) {
  Tutorial& t = visit();
  // With no lines to show, the first call at tick 120 is already the one past the end: it closes
  // the panel and stores the key.
  t.a1m16 = std::vector<std::string>{};
  t.tut_id = 16;
  t.begin();
  ticks(119);
  EXPECT_TRUE(come(t));
  ticks(1);
  EXPECT_FALSE(come(t));
  EXPECT_TRUE(PlayerRecord::Progress::tutDone(16));
  EXPECT_EQ(typed(t), "");
}

TEST_F(TutorialTest, BattlesBeginTheDialogueOfTheirMission) {
  struct Case {
    int act, mission;
    bool shows;
  };
  for (const Case c : {Case{1, 1, true}, Case{1, 4, false}, Case{2, 13, true}, Case{2, 14, false}}) {
    engine->prefs().deleteAll();
    // Act and mission go into the shared data before the load, because the battle takes its
    // mission from there and hands it to the panel as tut_id.
    ctx().shared().act = c.act;
    ctx().shared().mis = c.mission;
    engine->loadSceneNow(c.act == 2 ? SID::Act2 : SID::Act1);
    ticks(1);
    ASSERT_NE(MissionController::in(engine->scene()), nullptr);
    Tutorial* t = MissionController::in(engine->scene())->hud.tut;
    ASSERT_NE(t, nullptr) << "the controller finds the panel through its tut field";
    EXPECT_EQ(t->tut_id, c.mission);
    EXPECT_EQ(come(*t), c.shows) << "mission " << c.mission;
    ticks(130);
    if (c.shows) {
      const std::string& first = (*t->dialogue(c.mission))[0];
      const std::string text = first.rfind('@', 0) == 0 ? first.substr(first.find('#', 3) + 1) : first;
      // An empty text is a prefix of any line and would pass the next check, so it is ruled out
      // first.
      ASSERT_FALSE(typed(*t).empty());
      EXPECT_EQ(text.rfind(typed(*t), 0), 0u) << "mission " << c.mission << " types its own first line";
    } else {
      EXPECT_EQ(typed(*t), "");
    }
  }
}

// Where the briefing stops on each screen that has one: clear of what it talks the player through.
class BriefingPlaceTest : public GameFixture {
 protected:
  struct Rect {
    float x0, y0, x1, y1;
  };
  // Projects two opposite corners and sorts them, since a screen axis may run against the world's.
  // An area 200 wide at scale 0.5 gives a half-width of 50. Two corners describe the box only for
  // an object that is not rotated.
  Rect onScreen(const dl::GameObject& o) {
    const dl::Vec2 area = engine->areaOf(o), scale = o.lossyScale();
    const dl::Vec2 half{area.x * scale.x * 0.5f, area.y * scale.y * 0.5f};
    const dl::Vec2 a = engine->toScreen(o, o.position() - half), b = engine->toScreen(o, o.position() + half);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // Strict comparisons, so boxes that merely share an edge do not overlap: 0 to 10 beside 10 to 20
  // is clear.
  static bool overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
};

TEST_F(BriefingPlaceTest, TheBriefingCoversNoOpenPadNorTheControlsNorTheDamageRow) {
  const std::vector<std::string> battle = {"Tile (101)", "Tile (102)",  "Tile (103)", "Tile (105)",
                                           "Tile (106)", "Tile (108)",  "Tile (109)", "Tile (110)",
                                           "slot0",      "start_phase", "at_box",     "x1_box"};
  struct Case {
    int scene, act, mission;
    std::vector<std::string> clear;
  };
  const std::vector<Case> cases = {
      {SID::Act1, 1, 1, battle},
      {SID::Act2, 2, 13, battle},
      {SID::Upgrade,
       0,
       0,
       {"gs[0]", "icon_damage", "label_damage", "track_damage", "c_damage_text", "plus_damage", "buy_damage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.scene));
    engine->prefs().deleteAll();
    // The item map outlives a scene, so it is rebuilt for each case and does not carry over what
    // an earlier one left.
    ctx().shared().idata.clear();
    ctx().shared().fillItems();
    ctx().shared().act = c.act;
    ctx().shared().mis = c.mission;
    engine->loadSceneNow(c.scene);
    // The panel is measured after its slide, as its place on the way in says nothing about where
    // it stops.
    ticks(200);
    dl::GameObject* panel = engine->scene().find("tut_panel", true);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->get<dl::Animator>()->getBool("come")) << "the briefing should be up";
    const Rect p = onScreen(*panel);
    // A panel shrunk to almost nothing would pass the overlap checks, so its width is held above
    // 600.
    EXPECT_GT(p.x1 - p.x0, 600) << "still a panel one can read";
    for (const std::string& name : c.clear) {
      dl::GameObject* o = engine->scene().find(name, true);
      ASSERT_NE(o, nullptr) << name;
      // Where an object has a child called "pad", the child's box is the one that must stay clear.
      if (dl::GameObject* pad = o->child("pad")) o = pad;
      EXPECT_FALSE(overlap(p, onScreen(*o))) << name << " lies under the briefing";
    }
  }
  // The shared data is put back so that later tests do not start with this mission or these items.
  ctx().shared().idata.clear();
  ctx().shared().mis = 0;
}
