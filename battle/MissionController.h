#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/MDetails.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"

namespace dl {
class Animator;
class AudioPlayer;
class Image;
class SpriteRenderer;
class Text;
}  // namespace dl
class Enemy;
class ProBar;

// Runs one battle: the phases and their spawn queue, lives and score, the mission end and its
// result box, the HUD and the toast. Every unit and control of the battle reaches it through `g`.
// In the menu scenes it runs the demo battle behind the menu (mission 0).
class MissionController : public dl::BehaviourOf<MissionController> {
 public:
  static constexpr const char* kKind = "MissionController";
  static inline MissionController* g = nullptr;

  struct QueueEntry {
    std::string name;  // the spawner to call
    int due = 0;       // spawn-clock ticks since the phase start
  };

  // Mission and phases.
  std::vector<MDetails> ml;
  int level = 0;
  std::vector<dl::GameObject*> elist;
  bool ongoing = false;
  bool continuing = false;
  bool autoPlay = false;  // "auto" in scene data and reports
  int delay = 0;
  int gspeed = 1;
  bool pause = false;

  // Spawn queue and the units of the running phase.
  std::vector<QueueEntry> cq;
  int cinq = 0;
  int q_sec = 0;
  int phase_e_count = 0;
  int dcount = 0;
  int eid = 0;
  std::vector<dl::Handle<Enemy>> cen;
  std::vector<dl::Handle<ProBar>> hbar;
  dl::GameObject* pb = nullptr;

  // Lives, score and the end of the battle.
  int life = 10;
  int64_t bat_score = 0;
  int64_t bat_ekill = 0;
  int64_t st_score = 0;
  bool finish = false;
  int sts = 0;
  std::string prahse;
  int cl = 0;
  dl::Animator *finbox = nullptr, *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *soldier = nullptr;
  dl::GameObject* shineContainer = nullptr;
  dl::Text *fin_b_title = nullptr, *xp = nullptr, *msg = nullptr;
  dl::Image *fin_b_img = nullptr, *sld_img = nullptr;
  dl::AudioPlayer *star = nullptr, *letter = nullptr, *won = nullptr, *lost = nullptr, *lost_life = nullptr;

  // Routes and the air route preview.
  std::vector<dl::GameObject*> path;
  std::vector<dl::GameObject*> air_path;
  dl::GameObject* pt = nullptr;
  std::vector<dl::Handle<dl::SpriteRenderer>> points;
  bool pointsMade = false;
  int atp = 0;
  bool drawAT = false;
  int fr = 0;

  // Labels, sound and the toast.
  dl::Text *level_display = nullptr, *next = nullptr, *left = nullptr, *gpd = nullptr;
  dl::Text *s_gp = nullptr, *s_coins = nullptr, *act = nullptr, *mission = nullptr;
  std::vector<dl::Image*> items;
  int s = 0;
  std::vector<dl::AudioPlayer*> clips;
  dl::AudioPlayer *tm = nullptr, *bc = nullptr, *wc = nullptr, *tick = nullptr, *msg_letter = nullptr,
                  *achivement = nullptr;
  std::vector<dl::AudioPlayer*> rcs;
  dl::Text* txt = nullptr;
  dl::Image* out_back = nullptr;
  bool menuob = false;
  bool fmenu = false;
  bool done = false;

  // Economy: what the battle itself needs of it.
  int gp = 0;
  int coins = 0;
  dl::Animator* coinePanel = nullptr;
  dl::Animator* menu = nullptr;  // the pause menu, flag "open"
  std::map<std::string, dl::GameObject*> at_guns;
  bool booster_choose = false;
  bool oilc_choose = false;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Phases and spawning.
  void startMission();
  void enComing();
  void spawn(int kind, bool shielded);
  // The text that describes phase d, appended to `out`.
  static void describePhase(std::string& out, const MDetails& d, const std::string& shieldWord);
  // Called by the unit that completes the running phase.
  void phaseDrained();

  void finMission();
  void typeMsg();
  void showToast(const std::string& text, int duration);
  void incAmmount(int add);
  void incAmmountShow(int add);

  // Live units of the running phase.
  int liveEnemies() const;
  bool leadIn() const { return leadIn_; }

  static void registerOps();

 private:
  void setUpSharedSounds();
  void markSharedSounds();
  void setUpMission();
  void buildPhaseList();
  void firstDescription();
  void stepSpawnClock();
  void stepEndSequence();
  void stepHud();
  void stepAirPreview();
  int gradeWin(int n, int a);  // the coins paid
  void showLoss(int n);
  void reportLeaderboardLoad();
  dl::Routine showToastCOR(std::string text, int duration);
  void fadeTo(float alpha);
  dl::AudioPlayer* music() const;

  bool leadIn_ = false;  // a phase was started and its spawn clock has not started yet
};
