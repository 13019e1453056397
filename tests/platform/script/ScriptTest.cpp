/*
 * Drives the script runner at three levels: split() cuts one line into words, runLine() carries
 * out one command and returns an error text that is empty on success, and run() takes a whole
 * stream and returns an exit code. The fixture joins a real engine to a host that ticks it and
 * counts frames, so a test can tell how far a script got. Presses are observed through a probe in
 * the scene that remembers the last integer its handler was given.
 */
#include <sstream>

#include "platform/script/Script.h"
#include "platform/ui/Button.h"
#include "tests/platform/EngineFixture.h"

using Args = dl::Script::Args;

namespace {
// Steps the engine a frame at a time and takes no pictures.
class TickHost : public dl::ScriptHost {
 public:
  explicit TickHost(dl::Engine& e) : e_(e) {}
  // The count goes up by one with each engine tick, which lets tests prove that a refused command
  // ran nothing.
  void frame() override {
    e_.tick(1.0f / 60.0f);
    ++frames;
  }
  bool shot(const std::string&, std::string& error) override {
    error = "no pictures here";
    return false;
  }
  int frames = 0;

 private:
  dl::Engine& e_;
};
}  // namespace

// How a line falls into words, the text after the second word, and what is refused.
TEST(ScriptSplitTest, LinesFallIntoWordsAndARest) {
  struct Case {
    const char* line;
    Args args;
    std::string rest, error;
  };
  // The rest is the text after the second word with outer blanks removed, inner spacing kept, and
  // quotes taken off when they enclose all of it. A # opens a comment at the start of a word but
  // not inside one, as in door#2. An unclosed quote in the first two words is an error and yields
  // no words; later in the line it stays in the rest as a plain character.
  const Case cases[] = {
      {"tap start", {"tap", "start"}, "", ""},
      {"  tap\tstart  ", {"tap", "start"}, "", ""},
      {"", {}, "", ""},
      {"   ", {}, "", ""},
      {"# the menu first", {}, "", ""},
      {"frames 3 # let it settle", {"frames", "3"}, "", ""},
      {"tap door#2", {"tap", "door#2"}, "", ""},
      {"tap \"Play again\"", {"tap", "Play again"}, "", ""},
      {"tap \"\"", {"tap", ""}, "", ""},
      {"tap \"say \\\"hi\\\"\"", {"tap", "say \"hi\""}, "", ""},
      {"tap \"back\\\\slash\"", {"tap", "back\\slash"}, "", ""},
      {"expect-text title Wave 3 of 10", {"expect-text", "title", "Wave", "3", "of", "10"}, "Wave 3 of 10", ""},
      {"expect-text title  Wave 3 \r", {"expect-text", "title", "Wave", "3"}, "Wave 3", ""},
      {"expect-text title \"  padded  \"", {"expect-text", "title", "  padded  "}, "  padded  ", ""},
      {"expect-text title \"He said \\\"go\\\"\"", {"expect-text", "title", "He said \"go\""}, "He said \"go\"", ""},
      {"expect-text title 5\" screen", {"expect-text", "title", "5\"", "screen"}, "5\" screen", ""},
      {"expect-text title \"open", {"expect-text", "title", "open"}, "\"open", ""},
      {"tap \"Play again", {}, "", "unterminated quote"},
      {"\"tap", {}, "", "unterminated quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string rest, error;
    EXPECT_EQ(dl::Script::split(c.line, rest, error), c.args);
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(error, c.error);
  }
}

class ScriptTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    host = std::make_unique<TickHost>(*engine);
    script = std::make_unique<dl::Script>(*engine, *host, out);
  }
  // The script was built on the host and the engine, so it goes first, then the host, and the
  // engine last.
  void TearDown() override {
    script.reset();
    host.reset();
    EngineFixture::TearDown();
  }
  std::ostringstream out;
  std::unique_ptr<TickHost> host;
  std::unique_ptr<dl::Script> script;
};

// Numbers a command cannot hold are refused, not wrapped, clamped or turned into infinity.
TEST_F(ScriptTest, NumbersOutOfRangeAreRefused) {
  struct Case {
    const char* line;
    const char* error;  // a part of the message
  };
  // The limits differ by type: 1e39 is past the largest float (about 3.4e38), 1e400 is past a
  // double as well, and 3000000000 is past a 32-bit int. 40000000 seconds at 60 ticks each make
  // 2400000000 ticks, also more than 2147483647.
  const Case cases[] = {
      {"frames", "frames needs a number"},
      {"frames -1", "frames needs a number"},
      {"frames nan", "frames needs a number"},
      {"frames inf", "frames needs a number"},
      {"frames 3x", "frames needs a number"},
      {"frames 1e300", "ticks"},
      {"seconds 40000000", "ticks"},
      {"tap-at 1e39 10", "tap-at needs X Y"},
      {"tap-at 10", "tap-at needs X Y"},
      {"pointer-down 1e39 10", "pointer-down needs X Y"},
      {"pointer-up 10 -1e39", "pointer-up needs X Y"},
      {"pointer-move 10 1e400", "pointer-move needs X Y"},
      {"drag 0 0 1e39 0", "drag needs X1 Y1 X2 Y2"},
      {"drag 0 0 10 10 3000000000", "drag needs a frame count"},
      {"set-slider volume 1e39", "set-slider needs NAME VALUE"},
      {"wait-scene 99999999999999999999", "wait-scene needs a scene number"},
      {"wait-scene -1 99999999999999999999", "bad tick limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(script->runLine(c.line).find(c.error), std::string::npos) << script->runLine(c.line);
  }
  EXPECT_EQ(host->frames, 0) << "a refused command runs no frame";
}

TEST_F(ScriptTest, AScriptStopsAtItsFirstFailureNamingTheLine) {
  struct Case {
    const char* text;
    int code;
    const char* printed;
    int frames;
  };
  const Case cases[] = {
      {"# warm up\n\nframes 2\nquit\nlaunch-rocket\n", 0, "", 3},
      {"frames 2\n  # later\nlaunch-rocket now\nframes 5\n", 1, "FAIL 3: unknown command launch-rocket\n", 3},
      {"tap \"Play\n", 1, "FAIL 1: unterminated quote\n", 1},
      {"frames 1\r\nbogus\r\n", 1, "FAIL 2: unknown command bogus\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The stream and the counter belong to the fixture and would carry over from the previous
    // case.
    out.str("");
    host->frames = 0;
    std::istringstream in(c.text);
    EXPECT_EQ(script->run(in), c.code);
    EXPECT_EQ(out.str(), c.printed);
    EXPECT_EQ(host->frames, c.frames) << "one frame before the first command";
  }
}

// A press goes to the control bound to the operation and argument, through a tap at its centre.
TEST_F(ScriptTest, APressPicksTheControlByOperationAndArgument) {
  Probe& p = probed("receiver");
  // The two buttons do the same operation and differ in argument alone. Their centres are 400
  // apart and they are 100 wide, so a tap at the centre of one cannot land on the other.
  for (int level : {7, 8}) {
    dl::GameObject& o = scene().create("level" + std::to_string(level));
    o.ui = true;
    o.localPos = {level == 7 ? -200.0f : 200.0f, 0};
    auto& b = o.add<dl::Button>();
    b.size = {100, 100};
    dl::Binding bd;
    bd.op = "setInt";
    bd.arg = dl::Arg::ofInt(level);
    b.bindings.push_back(bd);
  }
  EXPECT_EQ(script->runLine("press setInt 8"), "");
  EXPECT_EQ(p.lastInt, 8);
  EXPECT_EQ(script->runLine("press setInt 7"), "");
  EXPECT_EQ(p.lastInt, 7);
  EXPECT_NE(script->runLine("press setInt 9").find("no control bound to setInt 9"), std::string::npos);
  scene().find("level7", false)->get<dl::Button>()->interactable = false;
  EXPECT_NE(script->runLine("press setInt 7").find("level7 is disabled"), std::string::npos);
  EXPECT_EQ(p.lastInt, 7);
}

// A press or tap reaches only what a player's tap could: a closed panel parked below the picture,
// a disabled button or one under a dim layer is refused with the reason, and nothing is tapped.
TEST_F(ScriptTest, PressAndTapActOnlyOnWhatAPlayerCanReach) {
  struct Case {
    const char* what;
    float panelY;
    bool enabled, dimmed;
    std::string error;  // "" when the press and the tap go through
  };
  // The button sits at its panel's origin and moves with it, so a panel at -3000 takes it far
  // outside a picture 720 high.
  const Case cases[] = {
      {"closed panel", -3000, true, false, "yes is outside the picture"},
      {"open panel", 0, true, false, ""},
      {"disabled", 0, false, false, "yes is disabled"},
      {"under a dim layer", 0, true, true, "yes is covered by dim"},
  };
  Probe& p = probed("receiver");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dl::GameObject& panel = scene().create("panel");
    panel.ui = true;
    panel.localPos = {0, c.panelY};
    dl::GameObject& yes = scene().create("yes", &panel);
    yes.ui = true;
    auto& b = yes.add<dl::Button>();
    b.size = {200, 60};
    b.interactable = c.enabled;
    dl::Binding bd;
    bd.op = "setInt";
    bd.arg = dl::Arg::ofInt(5);
    b.bindings.push_back(bd);
    // Created after the panel and as large as the picture, this button lies over the other and
    // takes its taps while active.
    dl::GameObject& dim = scene().create("dim");
    dim.ui = true;
    dim.add<dl::Button>().size = {1280, 720};
    dim.setActive(c.dimmed);
    for (const char* line : {"press setInt 5", "tap yes"}) {
      SCOPED_TRACE(line);
      // No binding here sends -1, so finding it afterwards shows that the button was not
      // triggered.
      p.lastInt = -1;
      const std::string err = script->runLine(line);
      if (c.error.empty()) {
        EXPECT_EQ(err, "");
        EXPECT_EQ(p.lastInt, 5);
      } else {
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(p.lastInt, -1);
      }
    }
    // The next case's panel is the only one shown.
    panel.setActive(false);
    dim.setActive(false);
  }
}
