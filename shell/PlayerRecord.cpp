#include "shell/PlayerRecord.h"

#include "platform/Engine.h"
#include "platform/PrefsStore.h"

namespace {
dl::PrefsStore& store() { return dl::Engine::get().prefs(); }
int readInt(const char* k, int def) { return store().getInt(k, def); }
}  // namespace

int PlayerRecord::coins() { return readInt(COINS, 0); }
void PlayerRecord::setCoins(int v) { store().setInt(COINS, v); }
int PlayerRecord::prog() { return readInt(PROG, 1); }
int PlayerRecord::progAtMissionEnd() { return readInt(PROG, 0); }
void PlayerRecord::setProg(int v) { store().setInt(PROG, v); }
std::string PlayerRecord::missionKey(int mission) { return "mis" + std::to_string(mission); }
int PlayerRecord::missionStars(int mission) { return store().getInt(missionKey(mission), 0); }
void PlayerRecord::setMissionStars(int mission, int stars) { store().setInt(missionKey(mission), stars); }
int PlayerRecord::rrt() { return readInt(RRT, kNotBought); }
void PlayerRecord::setRrt(int v) { store().setInt(RRT, v); }
int PlayerRecord::brt() { return readInt(BRT, kNotBought); }
void PlayerRecord::setBrt(int v) { store().setInt(BRT, v); }
int PlayerRecord::intgp() { return readInt(INTGP, 300); }
void PlayerRecord::setIntgp(int v) { store().setInt(INTGP, v); }
int PlayerRecord::bid() { return readInt(BID, 1); }
void PlayerRecord::setBid(int v) { store().setInt(BID, v); }
bool PlayerRecord::item(const std::string& itemKey) { return store().getInt(itemKey, 0) == 1; }
void PlayerRecord::setItem(const std::string& itemKey) { store().setInt(itemKey, 1); }
std::string PlayerRecord::gunKey(int gid, const std::string& stat) { return "g" + std::to_string(gid) + stat; }
int PlayerRecord::gunLevel(int gid, const std::string& stat) { return store().getInt(gunKey(gid, stat), -1); }
void PlayerRecord::setGunLevel(int gid, const std::string& stat, int level) {
  store().setInt(gunKey(gid, stat), level);
}
std::string PlayerRecord::tutKey(int id) { return "tut_" + std::to_string(id); }
bool PlayerRecord::tutDone(int id) { return store().getInt(tutKey(id), 0) == 1; }
void PlayerRecord::setTutDone(int id) { store().setInt(tutKey(id), 1); }
float PlayerRecord::mv() { return store().getFloat(MV, 0.5f); }
void PlayerRecord::setMv(float v) { store().setFloat(MV, v); }
float PlayerRecord::fxv() { return store().getFloat(FXV, 0.5f); }
void PlayerRecord::setFxv(float v) { store().setFloat(FXV, v); }
bool PlayerRecord::ingmm() { return readInt(INGMM, 0) == 1; }
void PlayerRecord::setIngmm(bool muted) { store().setInt(INGMM, muted ? 1 : 0); }
bool PlayerRecord::ingfxv() { return readInt(INGFXV, 0) == 1; }
void PlayerRecord::setIngfxv(bool muted) { store().setInt(INGFXV, muted ? 1 : 0); }
std::string PlayerRecord::email() { return store().getString(EMAIL, ""); }
void PlayerRecord::setEmail(const std::string& v) { store().setString(EMAIL, v); }
std::string PlayerRecord::tc() { return store().getString(TC, ""); }
void PlayerRecord::setTc(const std::string& v) { store().setString(TC, v); }
std::string PlayerRecord::uName(const std::string& displayName) { return store().getString(UNAME, displayName); }
bool PlayerRecord::has(const std::string& key) { return store().hasKey(key); }
void PlayerRecord::wipe() { store().deleteAll(); }

std::vector<PlayerRecord::Key> PlayerRecord::fixedKeys() {
  return {
      {COINS, 'i', 0, ""},     {PROG, 'i', 1, ""},     {RRT, 'i', kNotBought, ""}, {BRT, 'i', kNotBought, ""},
      {INTGP, 'i', 300, ""},   {BID, 'i', 1, ""},      {MV, 'f', 0.5, ""},         {FXV, 'f', 0.5, ""},
      {INGMM, 'i', 0, ""},     {INGFXV, 'i', 0, ""},   {EMAIL, 's', 0, ""},        {TC, 's', 0, ""},
  };
}

const std::vector<std::string>& PlayerRecord::gunStats() {
  static const std::vector<std::string> stats = {"damage", "speed", "range", "rate"};
  return stats;
}
