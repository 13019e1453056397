#pragma once
#include <string>
#include <vector>

// The keys of the player's save, each with its type and the default a read uses while it is absent.
// Every read and write of the save goes through here so that no key string or default is typed twice.
// A stored value outside its key's range reads as the nearest end of that range.
// The setters of the keys the cloud record keeps (coins, prog, rrt, brt, intgp, bid, the missions'
// stars, the items but TALOS, the upgrades) also queue the cloud write of the new value while a
// player is signed in, in the same commit as the value itself.
class PlayerRecord {
 public:
  // The bank and what it bought: coins, the support features, the items and the gun upgrades.
  struct Bank {
    static constexpr const char* COINS = "coins";
    static constexpr const char* RRT = "rrt";
    static constexpr const char* BRT = "brt";
    static constexpr const char* INTGP = "intgp";
    static constexpr const char* BID = "bid";
    static constexpr int kNotBought = 1000;  // "rrt"/"brt" before the first purchase
    // What a fresh record reads, written only here: the readers and fixedKeys() both use them.
    static constexpr int kDefaultCoins = 0;
    static constexpr int kDefaultIntgp = 300;  // the GP a battle starts with before any purchase
    static constexpr int kDefaultBid = 1;      // the first builder

    static int coins();
    static void setCoins(int v);
    static int rrt();
    static void setRrt(int v);
    static int brt();
    static void setBrt(int v);
    static int intgp();
    static void setIntgp(int v);
    static int bid();
    static void setBid(int v);
    // An item key reads as bought only when it holds exactly 1.
    static bool item(const std::string& itemKey);
    static void setItem(const std::string& itemKey);
    static std::string gunKey(int gid, const std::string& stat);
    // -1 (not upgraded) .. levels - 1, levels being the length of that stat's upgrade table.
    static int gunLevel(int gid, const std::string& stat, int levels);
    static void setGunLevel(int gid, const std::string& stat, int level);
    static const std::vector<std::string>& gunStats();
  };

  // How far the player got: the open missions, their stars and the tutorial dialogues seen.
  struct Progress {
    static constexpr const char* PROG = "prog";
    static constexpr int kLastProg = 25;  // every mission of both acts open
    static constexpr int kDefaultProg = 1;

    // Highest mission the player may start, 1..kLastProg; the mission end reads it with default 0.
    static int prog();
    static int progAtMissionEnd();
    static void setProg(int v);
    static std::string missionKey(int mission);
    static int missionStars(int mission);
    static void setMissionStars(int mission, int stars);
    static std::string tutKey(int id);
    static bool tutDone(int id);
    static void setTutDone(int id);
  };

  // The device's settings: volumes, mutes, the leak panel, the HUD size and the palette.
  struct Settings {
    static constexpr const char* MV = "mv";
    static constexpr const char* FXV = "fxv";
    static constexpr const char* INGMM = "ingmm";
    static constexpr const char* INGFXV = "ingfxv";
    static constexpr const char* LEAKS = "leaks";  // 1: the leak panel shows after a phase; 0: off
    static constexpr const char* UI_SCALE = "ui_scale";
    static constexpr const char* PALETTE = "palette";
    static constexpr float kDefaultVolume = 0.5f;
    static constexpr int kDefaultMuted = 0;
    static constexpr int kDefaultUiScale = 100;
    static constexpr int kDefaultPalette = 0;

    static float mv();  // volumes are within 0..1
    static void setMv(float v);
    static float fxv();
    static void setFxv(float v);
    static bool ingmm();
    static void setIngmm(bool muted);
    static bool leakPanel();
    static void setLeakPanel(bool shown);
    static bool ingfxv();
    static void setIngfxv(bool muted);
    // Size of the HUD and panels in per cent: 100, 125 or 150; anything else reads as the nearest.
    static int uiScale();
    static void setUiScale(int percent);
    // 0 = the standard colours, 1 = the colour-blind safe ones.
    static int palette();
    static void setPalette(int id);
  };

  // Who plays: the signed-in e-mail, the accepted terms and the leaderboard name.
  struct Account {
    static constexpr const char* EMAIL = "email";
    static constexpr const char* TC = "tc";
    static constexpr const char* UNAME = "u_name";

    static std::string email();
    static void setEmail(const std::string& v);
    static std::string tc();
    static void setTc(const std::string& v);
    static std::string uName(const std::string& displayName);
  };

  static bool has(const std::string& key);
  // A value fetched from the cloud, written back under the key it was kept under: never queued
  // for the cloud, which holds it already.
  static void restoreInt(const std::string& key, int v);
  // Clears every key; afterwards every read gives its default.
  static void wipe();

  // One change of state that touches several keys: every set while it lives reaches the disk in
  // one commit when the outermost ends, or none does.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // The fixed keys with their types and defaults, for checks of a fresh or wiped record.
  struct Key {
    std::string key;
    char type;  // 'i', 'f' or 's'
    double number;
    std::string text;
  };
  static std::vector<Key> fixedKeys();
};
