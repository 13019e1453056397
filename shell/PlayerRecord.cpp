/*
 * Reads and writes the player's save through the running engine's prefs store and keeps bad stored
 * numbers from reaching the game. Integer getters go through readInt() and volumes through
 * readVolume(), which limit the value on its way out and leave the stored one as it was. Setters
 * store what they are given, unchecked. Those for progress and purchases go through setMirrored(),
 * which pairs the local write with a queued cloud write, while device settings, tutorial marks and
 * account strings are written locally only.
 */
#include "shell/PlayerRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "shell/Catalogue.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"

namespace {
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

dl::PrefsStore& store() { return dl::Engine::get().prefs(); }

// A hand-edited, foreign or older save may hold anything; saying so on every read would flood the
// log, so each key and value is told once a run.
struct Told {
  // Entries look like "coins=-5", so a different bad value under the same key is still told.
  std::set<std::string> values;
};
void noteOutOfRange(const std::string& key, const std::string& stored, const std::string& read) {
  if (dl::Engine::get().part<Told>().values.insert(key + "=" + stored).second)
    dl::logLine("save value " + key + " = " + stored + " is out of range; read as " + read);
}

// Absent, the key reads as its default; present, within lo..hi at its nearest end.
int readInt(const std::string& key, int def, int lo = kIntMin, int hi = kIntMax) {
  const std::optional<dl::PrefValue> v = store().get(key);
  // The default is returned without being limited to lo..hi, also when the key holds another kind
  // of value. progAtMissionEnd() needs this: its default 0 lies below its range of 1..25.
  if (!v || v->kind != dl::PrefValue::Int) return def;
  const std::int64_t read = std::clamp<std::int64_t>(v->i, lo, hi);
  if (read != v->i) noteOutOfRange(key, std::to_string(v->i), std::to_string(read));
  return static_cast<int>(read);
}

// A key the cloud record keeps: the value and its cloud write are committed together.
void setMirrored(const std::string& key, int v, const std::string& cloudChild, const std::string& cloudValue) {
  // Has to be opened before both writes. It closes when the function returns, so a crash between
  // the two cannot leave a new value in the save without its cloud write.
  dl::PrefsStore::Batch change(store());
  store().setInt(key, v);
  CloudQueue::put(cloudChild, cloudValue);
}
void setMirrored(const std::string& key, int v, const std::string& cloudChild) {
  setMirrored(key, v, cloudChild, std::to_string(v));
}

// NaN has no nearest end, so it reads as the default.
float readVolume(const std::string& key) {
  const float v = store().getFloat(key, PlayerRecord::Settings::kDefaultVolume);
  // NaN is tested before the clamp, whose comparisons are all false for it and would hand it back
  // unchanged.
  const float read = std::isnan(v) ? PlayerRecord::Settings::kDefaultVolume : std::clamp(v, 0.0f, 1.0f);
  if (read != v) noteOutOfRange(key, std::to_string(v), std::to_string(read));
  return read;
}
// The most starting GP a player can hold is the top of the market's INITIAL GP ladder (the third
// step, 6000 in the shipped catalogue): only those purchases raise it, and a restore brings the
// value another device bought the same way. Below the default, which a fresh player starts with, a
// battle could not pay for the guns it needs (0 builds none at all).
int mostStartingGp() {
  // Starting from the default keeps the result from falling below the lower bound that intgp()
  // passes, as std::clamp requires. Without an INITIAL GP feature the range is just 300..300.
  int most = PlayerRecord::Bank::kDefaultIntgp;
  for (const Catalogue::Feature& f : ctx().catalogue().features())
    if (f.key == "INITIAL GP") most = std::max(most, *std::max_element(f.values.begin(), f.values.end()));
  return most;
}
}  // namespace

int PlayerRecord::Bank::coins() { return readInt(COINS, kDefaultCoins, 0, kIntMax); }
void PlayerRecord::Bank::setCoins(int v) { setMirrored(COINS, v, COINS); }
int PlayerRecord::Progress::prog() { return readInt(PROG, kDefaultProg, 1, kLastProg); }
// Gives 0 when nothing was saved yet, but a stored 0 is limited to 1 like any other low value.
int PlayerRecord::Progress::progAtMissionEnd() { return readInt(PROG, 0, 1, kLastProg); }
void PlayerRecord::Progress::setProg(int v) { setMirrored(PROG, v, PROG); }
std::string PlayerRecord::Progress::missionKey(int mission) { return "mis" + std::to_string(mission); }
int PlayerRecord::Progress::missionStars(int mission) { return readInt(missionKey(mission), 0); }
void PlayerRecord::Progress::setMissionStars(int mission, int stars) {
  // Mission 3 is kept as "mis3" in the save and as "mis/3" in the cloud record.
  setMirrored(missionKey(mission), stars, "mis/" + std::to_string(mission));
}
// The reload settings climb 1000 (not bought), 10, 5, 1.
int PlayerRecord::Bank::rrt() { return readInt(RRT, kNotBought, 1, kNotBought); }
void PlayerRecord::Bank::setRrt(int v) { setMirrored(RRT, v, RRT); }
int PlayerRecord::Bank::brt() { return readInt(BRT, kNotBought, 1, kNotBought); }
void PlayerRecord::Bank::setBrt(int v) { setMirrored(BRT, v, BRT); }
int PlayerRecord::Bank::intgp() { return readInt(INTGP, kDefaultIntgp, kDefaultIntgp, mostStartingGp()); }
void PlayerRecord::Bank::setIntgp(int v) { setMirrored(INTGP, v, INTGP); }
int PlayerRecord::Bank::bid() { return readInt(BID, kDefaultBid, 1, 4); }
void PlayerRecord::Bank::setBid(int v) { setMirrored(BID, v, BID); }
// Read without a range on purpose: limited to 0..1, a stray 2 would become 1 and count as bought.
// As it is, 2 stays 2 and the item reads as not bought.
bool PlayerRecord::Bank::item(const std::string& itemKey) { return readInt(itemKey, 0) == 1; }
// Everybody has TALOS, so the cloud never keeps it.
void PlayerRecord::Bank::setItem(const std::string& itemKey) {
  if (itemKey == GlobalData::TALOS) store().setInt(itemKey, 1);
  else setMirrored(itemKey, 1, "items/" + itemKey, "1");
}
std::string PlayerRecord::Bank::gunKey(int gid, const std::string& stat) { return "g" + std::to_string(gid) + stat; }
// With 5 levels a stored 7 reads as 4. With 0 or fewer levels both ends of the range are -1, so
// the stat reads as not upgraded whatever is stored.
int PlayerRecord::Bank::gunLevel(int gid, const std::string& stat, int levels) {
  return readInt(gunKey(gid, stat), -1, -1, std::max(levels, 0) - 1);
}
void PlayerRecord::Bank::setGunLevel(int gid, const std::string& stat, int level) {
  setMirrored(gunKey(gid, stat), level, "upgrades/" + gunKey(gid, stat));
}
std::string PlayerRecord::Progress::tutKey(int id) { return "tut_" + std::to_string(id); }
bool PlayerRecord::Progress::tutDone(int id) { return readInt(tutKey(id), 0) == 1; }
void PlayerRecord::Progress::setTutDone(int id) { store().setInt(tutKey(id), 1); }
float PlayerRecord::Settings::mv() { return readVolume(MV); }
void PlayerRecord::Settings::setMv(float v) { store().setFloat(MV, v); }
float PlayerRecord::Settings::fxv() { return readVolume(FXV); }
void PlayerRecord::Settings::setFxv(float v) { store().setFloat(FXV, v); }
bool PlayerRecord::Settings::ingmm() { return readInt(INGMM, kDefaultMuted) == 1; }
void PlayerRecord::Settings::setIngmm(bool muted) { store().setInt(INGMM, muted ? 1 : 0); }
bool PlayerRecord::Settings::leakPanel() { return readInt(LEAKS, 1) != 0; }
void PlayerRecord::Settings::setLeakPanel(bool shown) { store().setInt(LEAKS, shown ? 1 : 0); }
bool PlayerRecord::Settings::ingfxv() { return readInt(INGFXV, kDefaultMuted) == 1; }
int PlayerRecord::Settings::uiScale() {
  const int v = readInt(UI_SCALE, kDefaultUiScale, 100, 150);
  // Rounds to the nearest step of 25 above 100: adding 12 before the integer division sends 112 to
  // 100 (24 / 25 = 0) and 113 to 125 (25 / 25 = 1). readInt() has already limited v to 100..150,
  // so the result cannot pass 150.
  const int step = (v - 100 + 12) / 25 * 25 + 100;
  if (step != v) noteOutOfRange(UI_SCALE, std::to_string(v), std::to_string(step));
  return step;
}
void PlayerRecord::Settings::setUiScale(int percent) { store().setInt(UI_SCALE, percent); }
int PlayerRecord::Settings::palette() { return readInt(PALETTE, kDefaultPalette, 0, 1); }
void PlayerRecord::Settings::setPalette(int id) { store().setInt(PALETTE, id); }
void PlayerRecord::Settings::setIngfxv(bool muted) { store().setInt(INGFXV, muted ? 1 : 0); }
std::string PlayerRecord::Account::email() { return store().getString(EMAIL, ""); }
void PlayerRecord::Account::setEmail(const std::string& v) { store().setString(EMAIL, v); }
std::string PlayerRecord::Account::tc() { return store().getString(TC, ""); }
void PlayerRecord::Account::setTc(const std::string& v) { store().setString(TC, v); }
std::string PlayerRecord::Account::uName(const std::string& displayName) {
  return store().getString(UNAME, displayName);
}
bool PlayerRecord::has(const std::string& key) { return store().hasKey(key); }
// The value is not checked here; one out of range is limited when its getter reads it.
void PlayerRecord::restoreInt(const std::string& key, int v) { store().setInt(key, v); }
void PlayerRecord::wipe() { store().deleteAll(); }
// The batch that setMirrored() opens nests inside this one, so several mirrored sets and their
// cloud writes wait for the outer end.
PlayerRecord::Batch::Batch() { store().beginBatch(); }
PlayerRecord::Batch::~Batch() { store().endBatch(); }

std::vector<PlayerRecord::Key> PlayerRecord::fixedKeys() {
  return {
      {Bank::COINS, 'i', Bank::kDefaultCoins, ""},
      {Progress::PROG, 'i', Progress::kDefaultProg, ""},
      {Bank::RRT, 'i', Bank::kNotBought, ""},
      {Bank::BRT, 'i', Bank::kNotBought, ""},
      {Bank::INTGP, 'i', Bank::kDefaultIntgp, ""},
      {Bank::BID, 'i', Bank::kDefaultBid, ""},
      {Settings::MV, 'f', Settings::kDefaultVolume, ""},
      {Settings::FXV, 'f', Settings::kDefaultVolume, ""},
      {Settings::INGMM, 'i', Settings::kDefaultMuted, ""},
      {Settings::INGFXV, 'i', Settings::kDefaultMuted, ""},
      {Account::EMAIL, 's', 0, ""},
      {Account::TC, 's', 0, ""},
      {Settings::UI_SCALE, 'i', Settings::kDefaultUiScale, ""},
      {Settings::PALETTE, 'i', Settings::kDefaultPalette, ""},
  };
}

// These names are part of the saved keys, as in "g2damage", so renaming one would make upgrades
// already bought read as absent.
const std::vector<std::string>& PlayerRecord::Bank::gunStats() {
  static const std::vector<std::string> stats = {"damage", "speed", "range", "rate"};
  return stats;
}
