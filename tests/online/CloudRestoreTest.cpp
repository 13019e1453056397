// Fetching an old account's record onto the device: a sound record replaces the save as a whole,
// a damaged one leaves every key of the device as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "SceneOps.h"
#include "online/PlayGame.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefsStore.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

namespace {

using nlohmann::json;

// Feeds cloud records straight into the menu's PlayGame and calls its fetchOldData operation, so
// no server or sign-in is needed. Each case seeds the device's save, sets udata to the record and
// then compares the save, the message and the panel with what is expected. The records are all
// built from one sound record by changing or removing a key, which leaves a single cause for each
// refusal. Both tests share the fixture's panel, which stands in for the scene's own.
const char* const kEmail = "old@dustline.example";
const char* const kFetching = "DETCHING DATA FROM YOUR OLD ACCOUNT...";

// The smallest record the fetch accepts in these tests: the numbers are decimal strings, and there
// is no mis, items or upgrades, since a player with none of these is still sound.
json sound() {
  return {{"name", "Old Hand"}, {"u_name", "Old Hand"}, {"j_date", "638000000000000000"},
          {"email", kEmail},    {"coins", "4500"},      {"prog", "4"},
          {"rrt", "10"},        {"brt", "1000"},        {"bid", "2"},
          {"intgp", "800"}};
}
// The record is taken by value, so calls can be nested and each case gets a copy of its own.
json with(json record, const std::string& key, json value) {
  record[key] = std::move(value);
  return record;
}
json without(json record, const std::string& key) {
  record.erase(key);
  return record;
}

class CloudRestoreTest : public GameFixture {
 protected:
  // The scene is loaded first because the PlayGame belongs to it, and the panel and e-mail are set
  // on that instance. The panel starts open so that a test can tell a fetch that closed it from
  // one that left it alone.
  PlayGame& playGame() {
    engine->loadSceneNow(SID::MenuStatic);
    ticks(1);
    PlayGame* pg = engine->scene().find("PlayGame", false)->get<PlayGame>();
    pg->parts.fetch_panel = &fetchPanel;
    pg->em = kEmail;
    fetchPanel.setBool("open", true);
    return *pg;
  }
  // Every key with its kind and value, to tell whether anything moved.
  std::string saveDump() {
    std::string out;
    for (const std::string& k : engine->prefs().keys()) {
      // The kind is part of the dump, so a number rewritten as a text with the same digits would
      // still count as a change.
      const dl::PrefValue v = *engine->prefs().get(k);
      out += k + "=" + std::to_string(v.kind) + ":" + std::to_string(v.i) + ":" + std::to_string(v.f) + ":" + v.s + ";";
    }
    return out;
  }
  dl::Animator fetchPanel;
};

TEST_F(CloudRestoreTest, ADamagedRecordLeavesTheDeviceUntouched) {
  // In these braces a list made up only of pairs that begin with a string becomes a JSON map, and
  // any other list becomes a sequence. So {{"1", "3"}, {"first", "2"}} is a map with one bad key,
  // while {nullptr, "3", "three"} is a sequence whose index 2 is reported as mis/2.
  struct Case {
    const char* name;
    json record;
    const char* reason;
  } cases[] = {
      {"no record read", json(), "the cloud record is not a map"},
      {"a text", "4500", "the cloud record is not a map"},
      {"a sequence", json::array({"1", "2"}), "the cloud record is not a map"},
      {"no coins", without(sound(), "coins"), "the cloud record has no coins"},
      {"no starting GP", without(sound(), "intgp"), "the cloud record has no intgp"},
      {"coins not a number", with(sound(), "coins", "45OO"), "coins is not a decimal number"},
      {"coins a bare number", with(sound(), "coins", 4500), "coins is not a decimal number"},
      {"coins empty", with(sound(), "coins", ""), "coins is not a decimal number"},
      {"coins past an int", with(sound(), "coins", "99999999999"), "coins is not a decimal number"},
      {"progress with a fraction", with(sound(), "prog", "4.5"), "prog is not a decimal number"},
      {"builders with a space", with(sound(), "bid", " 2"), "bid is not a decimal number"},
      {"missions a text", with(sound(), "mis", "3"), "mis is not a sequence"},
      {"a mission's stars not a number", with(sound(), "mis", {nullptr, "3", "three"}),
       "mis/2 is not a decimal number"},
      {"a mission key not a number", with(sound(), "mis", {{"1", "3"}, {"first", "2"}}),
       "mis has a key that is no mission number"},
      {"items a sequence", with(sound(), "items", {"BORS"}), "items is not a map"},
      {"an item not a number", with(sound(), "items", {{"BORS", "yes"}}), "items/BORS is not a decimal number"},
      {"upgrades a text", with(sound(), "upgrades", "g0damage"), "upgrades is not a map"},
      {"an upgrade nested", with(sound(), "upgrades", {{"g0damage", {{"v", "1"}}}}),
       "upgrades/g0damage is not a decimal number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    for (auto [key, v] : {std::pair{"coins", 120}, {"prog", 3}, {"mis1", 3}, {"mis2", 2}, {"BORS", 1}})
      engine->prefs().setInt(key, v);
    PlayerRecord::Account::setTc("set");
    // Taken before the menu loads, so the comparison covers the scene load as well as the refused
    // fetch.
    const std::string before = saveDump();
    PlayGame& pg = playGame();
    pg.udata = c.record;
    callOp(pg, "fetchOldData");
    EXPECT_EQ(saveDump(), before);
    // The reason is appended to the progress text already showing, so the whole message has to
    // match, separator included.
    EXPECT_EQ(pg.msg, std::string(kFetching) + " , " + c.reason);
    EXPECT_TRUE(fetchPanel.getBool("open")) << "the panel stays for another try or a new start";
    EXPECT_EQ(ctx().shared().email, "");
  }
}

TEST_F(CloudRestoreTest, ASoundRecordReplacesTheWholeSave) {
  // In a sequence the index is the mission number and null means no entry: {nullptr, "3", "2",
  // nullptr, "1"} gives mis1, mis2 and mis4, but no mis0 or mis3. In a map the key is the number,
  // so gaps need no filler.
  struct Case {
    const char* name;
    json record;
    std::vector<std::string> keys;  // the save's keys afterwards, besides the six numbers, tc and email
  } cases[] = {
      {"nothing won, bought or upgraded", sound(), {}},
      {"missions as a sequence", with(sound(), "mis", {nullptr, "3", "2", nullptr, "1"}), {"mis1", "mis2", "mis4"}},
      {"missions as a sparse map", with(sound(), "mis", {{"2", "3"}, {"9", "1"}}), {"mis2", "mis9"}},
      {"items and upgrades",
       with(with(sound(), "items", {{"ZAT", "1"}, {"GUN PAD", "1"}}), "upgrades", {{"g2rate", "3"}}),
       {"GUN PAD", "ZAT", "g2rate"}},
      {"an unknown item is kept and does nothing", with(sound(), "items", {{"SAND CANNON", "1"}}), {"SAND CANNON"}},
      {"a stray item never stands in for a fixed key", with(sound(), "items", {{"coins", "1"}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    // None of these may survive as they are: coins must turn from 120 into the record's 4500, and
    // the other four keys are absent from every expected list, so a fetch that merged instead of
    // replacing would fail.
    for (auto [key, v] : {std::pair{"coins", 120}, {"mis7", 3}, {"BORS", 1}, {"g0damage", 4}, {"tut_1", 1}})
      engine->prefs().setInt(key, v);
    PlayGame& pg = playGame();
    pg.udata = c.record;
    callOp(pg, "fetchOldData");
    EXPECT_EQ(pg.msg, "SUCCESSFULLY DATA FETCHED FROM THE CLOUD");
    EXPECT_FALSE(fetchPanel.getBool("open"));
    std::vector<std::string> keys = c.keys;
    // These eight keys are expected after every sound fetch. The comparison is exact, so it also
    // shows that name, u_name and j_date are not written to the save.
    for (const char* k : {"bid", "brt", "coins", "email", "intgp", "prog", "rrt", "tc"}) keys.push_back(k);
    // The expected keys are sorted to match the order in which the store lists its own, where
    // capitals come before small letters.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(engine->prefs().keys(), keys);
    EXPECT_EQ(PlayerRecord::Bank::coins(), 4500);
    EXPECT_EQ(PlayerRecord::Progress::prog(), 4);
    EXPECT_EQ(PlayerRecord::Account::email(), kEmail);
    // No tc was seeded here, so the fetch itself must have set it.
    EXPECT_EQ(PlayerRecord::Account::tc(), "set");
    EXPECT_EQ(ctx().shared().email, kEmail);
    // The values the running game uses must follow the save at once: rrt "10", intgp "800" and bid
    // "2" from the record show up here without a restart.
    EXPECT_EQ(ctx().shared().refiller_loading_time, 10);
    EXPECT_EQ(ctx().shared().init_gamepoints, 800);
    EXPECT_EQ(ctx().shared().current_max, 2);
    EXPECT_TRUE(ctx().shared().idata[GlobalData::TALOS]) << "TALOS is never in the record, yet always owned";
    // BORS was owned before the fetch and no record here lists it, so the flag in memory has to be
    // cleared along with the key.
    EXPECT_FALSE(ctx().shared().idata[GlobalData::BORS]);
    // The seeded g0damage of 4 is gone, and a missing level reads as -1; 0 would be a level that
    // was bought.
    EXPECT_EQ(PlayerRecord::Bank::gunLevel(0, "damage", 10), -1);
  }
}

}  // namespace
