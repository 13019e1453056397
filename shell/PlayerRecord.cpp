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
  std::set<std::string> values;
};
void noteOutOfRange(const std::string& key, const std::string& stored, const std::string& read) {
  if (dl::Engine::get().part<Told>().values.insert(key + "=" + stored).second)
    dl::logLine("save value " + key + " = " + stored + " is out of range; read as " + read);
}

// Absent, the key reads as its default; present, within lo..hi at its nearest end.
int readInt(const std::string& key, int def, int lo = kIntMin, int hi = kIntMax) {
  const std::optional<dl::PrefValue> v = store().get(key);
  if (!v || v->kind != dl::PrefValue::Int) return def;
  const std::int64_t read = std::clamp<std::int64_t>(v->i, lo, hi);
  if (read != v->i) noteOutOfRange(key, std::to_string(v->i), std::to_string(read));
  return static_cast<int>(read);
}

// A key the cloud record keeps: the value and its cloud write are committed together.
void setMirrored(const std::string& key, int v, const std::string& cloudChild, const std::string& cloudValue) {
  dl::PrefsStore::Batch change(store());
  store().setInt(key, v);
  CloudQueue::put(cloudChild, cloudValue);
}
void setMirrored(const std::string& key, int v, const std::string& cloudChild) {
  setMirrored(key, v, cloudChild, std::to_string(v));
}

// NaN has no nearest end, so it reads as the default.
float readVolume(const std::string& key) {
  const float v = store().getFloat(key, PlayerRecord::kDefaultVolume);
  const float read = std::isnan(v) ? PlayerRecord::kDefaultVolume : std::clamp(v, 0.0f, 1.0f);
  if (read != v) noteOutOfRange(key, std::to_string(v), std::to_string(read));
  return read;
}
// The most starting GP a player can hold is the top of the market's INITIAL GP ladder (the third
// step, 6000 in the shipped catalogue): only those purchases raise it, and a restore brings the
// value another device bought the same way. Below the default, which a fresh player starts with, a
// battle could not pay for the guns it needs (0 builds none at all).
int mostStartingGp() {
  int most = PlayerRecord::kDefaultIntgp;
  for (const Catalogue::Feature& f : ctx().catalogue().features())
    if (f.key == "INITIAL GP") most = std::max(most, *std::max_element(f.values.begin(), f.values.end()));
  return most;
}
}  // namespace

int PlayerRecord::coins() { return readInt(COINS, kDefaultCoins, 0, kIntMax); }
void PlayerRecord::setCoins(int v) { setMirrored(COINS, v, COINS); }
int PlayerRecord::prog() { return readInt(PROG, kDefaultProg, 1, kLastProg); }
int PlayerRecord::progAtMissionEnd() { return readInt(PROG, 0, 1, kLastProg); }
void PlayerRecord::setProg(int v) { setMirrored(PROG, v, PROG); }
std::string PlayerRecord::missionKey(int mission) { return "mis" + std::to_string(mission); }
int PlayerRecord::missionStars(int mission) { return readInt(missionKey(mission), 0); }
void PlayerRecord::setMissionStars(int mission, int stars) {
  setMirrored(missionKey(mission), stars, "mis/" + std::to_string(mission));
}
// The reload settings climb 1000 (not bought), 10, 5, 1.
int PlayerRecord::rrt() { return readInt(RRT, kNotBought, 1, kNotBought); }
void PlayerRecord::setRrt(int v) { setMirrored(RRT, v, RRT); }
int PlayerRecord::brt() { return readInt(BRT, kNotBought, 1, kNotBought); }
void PlayerRecord::setBrt(int v) { setMirrored(BRT, v, BRT); }
int PlayerRecord::intgp() { return readInt(INTGP, kDefaultIntgp, kDefaultIntgp, mostStartingGp()); }
void PlayerRecord::setIntgp(int v) { setMirrored(INTGP, v, INTGP); }
int PlayerRecord::bid() { return readInt(BID, kDefaultBid, 1, 4); }
void PlayerRecord::setBid(int v) { setMirrored(BID, v, BID); }
bool PlayerRecord::item(const std::string& itemKey) { return readInt(itemKey, 0) == 1; }
// Everybody has TALOS, so the cloud never keeps it.
void PlayerRecord::setItem(const std::string& itemKey) {
  if (itemKey == GlobalData::TALOS) store().setInt(itemKey, 1);
  else setMirrored(itemKey, 1, "items/" + itemKey, "1");
}
std::string PlayerRecord::gunKey(int gid, const std::string& stat) { return "g" + std::to_string(gid) + stat; }
int PlayerRecord::gunLevel(int gid, const std::string& stat, int levels) {
  return readInt(gunKey(gid, stat), -1, -1, std::max(levels, 0) - 1);
}
void PlayerRecord::setGunLevel(int gid, const std::string& stat, int level) {
  setMirrored(gunKey(gid, stat), level, "upgrades/" + gunKey(gid, stat));
}
std::string PlayerRecord::tutKey(int id) { return "tut_" + std::to_string(id); }
bool PlayerRecord::tutDone(int id) { return readInt(tutKey(id), 0) == 1; }
void PlayerRecord::setTutDone(int id) { store().setInt(tutKey(id), 1); }
float PlayerRecord::mv() { return readVolume(MV); }
void PlayerRecord::setMv(float v) { store().setFloat(MV, v); }
float PlayerRecord::fxv() { return readVolume(FXV); }
void PlayerRecord::setFxv(float v) { store().setFloat(FXV, v); }
bool PlayerRecord::ingmm() { return readInt(INGMM, kDefaultMuted) == 1; }
void PlayerRecord::setIngmm(bool muted) { store().setInt(INGMM, muted ? 1 : 0); }
bool PlayerRecord::leakPanel() { return readInt(LEAKS, 1) != 0; }
void PlayerRecord::setLeakPanel(bool shown) { store().setInt(LEAKS, shown ? 1 : 0); }
bool PlayerRecord::ingfxv() { return readInt(INGFXV, kDefaultMuted) == 1; }
int PlayerRecord::uiScale() {
  const int v = readInt(UI_SCALE, kDefaultUiScale, 100, 150);
  const int step = (v - 100 + 12) / 25 * 25 + 100;
  if (step != v) noteOutOfRange(UI_SCALE, std::to_string(v), std::to_string(step));
  return step;
}
void PlayerRecord::setUiScale(int percent) { store().setInt(UI_SCALE, percent); }
int PlayerRecord::palette() { return readInt(PALETTE, kDefaultPalette, 0, 1); }
void PlayerRecord::setPalette(int id) { store().setInt(PALETTE, id); }
void PlayerRecord::setIngfxv(bool muted) { store().setInt(INGFXV, muted ? 1 : 0); }
std::string PlayerRecord::email() { return store().getString(EMAIL, ""); }
void PlayerRecord::setEmail(const std::string& v) { store().setString(EMAIL, v); }
std::string PlayerRecord::tc() { return store().getString(TC, ""); }
void PlayerRecord::setTc(const std::string& v) { store().setString(TC, v); }
std::string PlayerRecord::uName(const std::string& displayName) { return store().getString(UNAME, displayName); }
bool PlayerRecord::has(const std::string& key) { return store().hasKey(key); }
void PlayerRecord::restoreInt(const std::string& key, int v) { store().setInt(key, v); }
void PlayerRecord::wipe() { store().deleteAll(); }
PlayerRecord::Batch::Batch() { store().beginBatch(); }
PlayerRecord::Batch::~Batch() { store().endBatch(); }

std::vector<PlayerRecord::Key> PlayerRecord::fixedKeys() {
  return {
      {COINS, 'i', kDefaultCoins, ""},
      {PROG, 'i', kDefaultProg, ""},
      {RRT, 'i', kNotBought, ""},
      {BRT, 'i', kNotBought, ""},
      {INTGP, 'i', kDefaultIntgp, ""},
      {BID, 'i', kDefaultBid, ""},
      {MV, 'f', kDefaultVolume, ""},
      {FXV, 'f', kDefaultVolume, ""},
      {INGMM, 'i', kDefaultMuted, ""},
      {INGFXV, 'i', kDefaultMuted, ""},
      {EMAIL, 's', 0, ""},
      {TC, 's', 0, ""},
      {UI_SCALE, 'i', kDefaultUiScale, ""},
      {PALETTE, 'i', kDefaultPalette, ""},
  };
}

const std::vector<std::string>& PlayerRecord::gunStats() {
  static const std::vector<std::string> stats = {"damage", "speed", "range", "rate"};
  return stats;
}
