/*
 * Runs recorded play through both halves of ReplayFile and feeds read() texts that it must refuse.
 * The first test joins the output of startLine, inputLine, checkLine and endLine in that order,
 * one record to a line, then reads the stream and compares it field by field. The other tests
 * spell the JSON out by hand, so they also notice a change of format that the writing and reading
 * halves share. A refusal is judged by the false result and by the part of the error that names
 * the line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/script/ReplayFile.h"
#include "platform/store/PrefsStore.h"

namespace {

using dl::InputEvent;
using dl::ReplayFile;

// Point and text default to empty, so an event that carries neither, such as Back, still equals
// its copy read from the file when the whole lists are compared.
InputEvent event(InputEvent::Kind k, long tick, bool during, dl::Vec2 at = {}, std::string command = {}) {
  InputEvent e;
  e.kind = k;
  e.tick = tick;
  e.inTick = during;
  e.at = at;
  e.command = std::move(command);
  return e;
}

// What a recording writes reads back the same: the save with its types, each input, the states.
TEST(ReplayFileTest, WhatIsWrittenReadsBack) {
  dl::PrefsStore save("");
  // The values sit at the edges of their types: the largest int, a float with no exact binary
  // form, and text whose quotes and newline must be escaped, or the save would not stay on the
  // single start line.
  save.setInt("coins", 2147483647);
  save.setFloat("mv", 0.3f);
  save.setString("tc", "say \"set\"\n");
  // Two events share tick 40: equal ticks are accepted, while a tick lower than the one before is
  // refused, as the next test shows.
  const std::vector<InputEvent> inputs = {
      event(InputEvent::Kind::Command, 1, false, {}, "enter-mission 1 \"1\""),
      event(InputEvent::Kind::Down, 32, false, {1114.25f, 540.1f}),
      event(InputEvent::Kind::Move, 33, false, {0.1f, 719.9f}),
      event(InputEvent::Kind::Up, 40, true, {1, 2}),
      event(InputEvent::Kind::Back, 40, true),
  };
  std::stringstream file;
  file << ReplayFile::startLine(77, 3, save) << '\n';
  for (const InputEvent& e : inputs) file << ReplayFile::inputLine(e) << '\n';
  file << ReplayFile::checkLine(41, R"({"gp":1})") << '\n' << ReplayFile::endLine(90) << '\n';

  ReplayFile r;
  std::string error;
  ASSERT_TRUE(r.read(file, error)) << error;
  EXPECT_EQ(r.seed, 77u);
  EXPECT_EQ(r.scene, 3);
  ASSERT_EQ(r.prefs.size(), 3u);
  EXPECT_EQ(r.prefs[0].first, "coins");
  EXPECT_EQ(r.prefs[0].second.i, 2147483647);
  EXPECT_EQ(r.prefs[1].second.f, 0.3f);
  EXPECT_EQ(r.prefs[2].second.s, "say \"set\"\n");
  EXPECT_EQ(r.inputs, inputs);
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].state, R"({"gp":1})");
  // The end line decides the last tick: 90, not 40 from the last input or 41 from the check.
  EXPECT_EQ(r.lastTick(), 90);
}

TEST(ReplayFileTest, WhatIsNotARecordIsRefusedWithItsLine) {
  const std::string start = R"({"dustline_replay":1,"seed":1,"scene":0,"prefs":{}})";
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"not JSON", "hello\n", "line 1"},
      {"another version",
       R"({"dustline_replay":2,"seed":1,"scene":0,"prefs":{}})"
       "\n",
       "line 1"},
      {"ticks going back",
       start + "\n"
               R"({"t":5,"in":"back"})"
               "\n"
               R"({"t":4,"in":"back"})"
               "\n",
       "line 3"},
      {"unknown input",
       start + "\n"
               R"({"t":5,"in":"wiggle"})"
               "\n",
       "line 2"},
      {"a tap with no point",
       start + "\n"
               R"({"t":5,"in":"down"})"
               "\n",
       "line 2"},
      {"a tick below 0",
       start + "\n"
               R"({"t":-1,"in":"back"})"
               "\n",
       "line 2"},
      {"a line after the end",
       start + "\n"
               R"({"end":9})"
               "\n"
               R"({"t":9,"in":"back"})"
               "\n",
       "line 3"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ReplayFile r;
    std::string error;
    EXPECT_FALSE(r.read(in, error)) << c.what;
    EXPECT_NE(error.find(c.line), std::string::npos) << c.what << ": " << error;
  }
}

// A record cut at a line boundary (a run killed before it closed it, a copy cut short) reads as
// lines that are each sound: without its end line it is refused, not played as far as it goes and
// passed as verified; with it, it runs to the end tick.
TEST(ReplayFileTest, ARecordWithoutItsEndLineIsRefused) {
  const std::string lines = R"({"dustline_replay":1,"seed":1,"scene":0,"prefs":{}})"
                            "\n"
                            R"({"t":5,"in":"back"})"
                            "\n"
                            R"({"t":8,"state":"x"})"
                            "\n";
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "cut");
    std::istringstream in(lines + (closed ? R"({"end":12})"
                                            "\n"
                                          : ""));
    ReplayFile r;
    std::string error;
    EXPECT_EQ(r.read(in, error), closed) << error;
    // The closed record lasts until tick 12, past its last state at tick 8.
    if (closed) EXPECT_EQ(r.lastTick(), 12);
    else EXPECT_NE(error.find("line 3: the record stops before its end line"), std::string::npos) << error;
  }
}

}  // namespace
