#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleState.h"
#include "battle/LeakReport.h"
#include "battle/LeakWatch.h"
#include "battle/MDetails.h"
#include "battle/ProgressOrder.h"
#include "platform/Behaviour.h"
#include "platform/Current.h"
#include "platform/GameObject.h"
#include "units/Battlefield.h"
#include "units/Economy.h"

namespace dl {
class Animator;
class AudioPlayer;
class Image;
class SpriteRenderer;
class Text;
}  // namespace dl
class CoinMove;
class Enemy;
class Gun;
class ProBar;
class Tile;
class Tutorial;

// Runs one battle: the phases and their spawn queue, lives and score, the mission end and its
// result box, the HUD and the toast. The battle's controls reach it through `g`, its units through
// the Battlefield they see. In the menu scenes it runs the demo battle behind the menu (mission 0).
// Its plain state is the BattleState it is, under the names the scene data use; GP goes through
// the economy it hands out.
class MissionController : public dl::BehaviourOf<MissionController>, public Battlefield, public BattleState {
 public:
  static constexpr const char* kKind = "MissionController";
  static inline MissionController* g = nullptr;
  // Game seconds from START to the phase's spawn clock, whatever the battle's speed.
  static constexpr float kLeadInSeconds = 1.0f;

  // Mission and phases.
  std::vector<dl::GameObject*> elist;
  bool ongoing = false;
  bool continuing = false;
  bool autoPlay = false;  // "auto" in scene data and reports
  int delay = 0;
  int gspeed = 1;
  bool pause = false;

  // Spawn queue and the units of the running phase.
  int phase_e_count = 0;
  int dcount = 0;
  int eid = 0;
  std::vector<dl::Handle<Enemy>> cen;
  std::vector<dl::Handle<ProBar>> hbar;
  dl::GameObject* pb = nullptr;

  // Lives, score and the end of the battle.
  int64_t bat_score = 0;
  int64_t bat_ekill = 0;
  int64_t st_score = 0;
  bool finish = false;
  int sts = 0;
  std::string closingWords;
  int cl = 0;
  dl::Animator *finbox = nullptr, *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *soldier = nullptr;
  dl::GameObject* shineContainer = nullptr;
  dl::Text *fin_b_title = nullptr, *xp = nullptr, *msg = nullptr, *fin_hint = nullptr;
  dl::Image *fin_b_img = nullptr, *sld_img = nullptr, *ribbon = nullptr;
  dl::AudioPlayer *star = nullptr, *letter = nullptr, *won = nullptr, *lost = nullptr, *lost_life = nullptr;

  // Routes and the air route preview.
  std::vector<dl::GameObject*> path;
  std::vector<dl::GameObject*> air_path;
  dl::GameObject* pt = nullptr;
  std::vector<dl::Handle<dl::SpriteRenderer>> points;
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
  Tutorial* tut = nullptr;  // the battle's tutorial dialogue, or none
  dl::Text* txt = nullptr;
  dl::Image* out_back = nullptr;
  bool menuob = false;
  bool fmenu = false;
  bool done = false;

  // Economy, the build panel and the option ring.
  int coins = 0;
  dl::Animator* coinePanel = nullptr;
  dl::Animator* menu = nullptr;  // the pause menu, flag "open"
  bool booster_choose = false;
  bool oilc_choose = false;
  std::vector<dl::Text*> gpr;
  // A lock mark on each panel button the player has not bought yet, in the order of `items`.
  std::vector<dl::GameObject*> locks;
  dl::Image* start_phase = nullptr;  // dimmed while a start would be refused
  std::vector<dl::Animator*> g_select;
  std::vector<dl::Animator*> spec_select;
  int pick = -1;
  bool choosing = false;
  bool spots_on = false;
  dl::Animator* bset = nullptr;
  dl::Image *b2 = nullptr, *b3 = nullptr, *b4 = nullptr;
  dl::GameObject *offer1 = nullptr, *offer2 = nullptr, *offer3 = nullptr, *offer4 = nullptr;
  dl::GameObject* flying_coin = nullptr;
  std::vector<dl::GameObject*> glist;
  std::vector<Tile*> tiles;
  dl::GameObject* range_circle = nullptr;
  dl::GameObject* gun_options = nullptr;
  dl::Animator* gun_options_animation = nullptr;
  dl::SpriteRenderer* op3 = nullptr;
  dl::Vec2 rpos{-20, -20};
  dl::AudioPlayer *gun_click = nullptr, *gun_btn_click = nullptr, *gbtn_click = nullptr;
  // Effect sounds of our own for what the panel and the pads do.
  dl::AudioPlayer *pad_sound = nullptr, *sell_sound = nullptr, *boost_sound = nullptr, *refill_sound = nullptr,
                  *low_fuel = nullptr, *coin_sound = nullptr;
  // Our own control that drops the pick (bound to resetPanel); shown while something is picked.
  dl::GameObject* panel_reset = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;
  // The back gesture drops a pick, as the panel's reset control does.
  bool onBack() override;

  // Phases and spawning.
  void startMission();
  void enComing();
  void spawn(int kind, bool shielded);
  // The text that describes phase d, appended to `out`.
  static void describePhase(std::string& out, const MDetails& d, const std::string& shieldWord);
  // Called by the unit that completes the running phase.
  void phaseDrained();
  // Called by a unit that gets through, before it costs a life.
  void unitThrough(const Enemy& e);
  // What got through in the last phase that ended; `leakSerial` counts the reports made.
  const LeakReport& leakReport() const { return leaks_; }
  int leakSerial() const { return leakSerial_; }

  void finMission();
  void typeMsg();
  void showToast(const std::string& text, int duration) override;
  void addGp(int add);
  void showGpAdded(int add) override;

  // The build panel (its buttons) and the coin panel.
  void setGunsAndSpecs();
  void chooseGun(const std::string& n);
  void chooseSpec(int id);
  void resetPanel();
  // A gun, a component or pad placement is picked in the panel.
  bool somethingPicked() const { return choosing || spots_on || booster_choose || oilc_choose; }
  void openCoinpanel();
  void closeCoinPanel();
  // Takes the coin panel out of the way at once, with no click: a ring opens where it stood.
  void hideCoinPanel();
  void addCoin(int cp);
  void incCoins();
  void openBuilderPanel();
  void setBuilder(int bid);
  void refillAll();
  void boostAll();
  static int getGID(const std::string& n);
  void onoffMusic();
  void onoffSound();

  // Shared by the pads and the ring.
  void refuse() override;
  void closeRing() override;
  void endPadPlacement(bool clearHighlight) override;
  void hideOfferedSites();
  void highlightSpec(int i, bool on) override;
  void blinkFreePads(bool on);
  void addGun(const std::string& site, Gun* g) override;
  void removeGun(const std::string& site) override;

  // Live units of the running phase.
  int liveEnemies() const;
  // The running phase's units furthest along first (later ones first among equals), as every
  // gun searches them; sorted once a frame and again only when a unit comes, goes or changes leg.
  const std::vector<Enemy*>& byProgress() override;
  const std::vector<KeyRun>& keyRuns() const override { return byProgress_.runs(); }
  bool leadIn() const { return leadIn_; }
  // Whether START would begin a phase now.
  bool startable() const;

  static void registerOps();

  // What the units ask of the battle.
  bool paused() const override { return pause; }
  bool finished() const override { return finish; }
  int speed() const override { return gspeed; }
  bool underWay() const override { return continuing; }
  const std::vector<dl::GameObject*>& route(bool air) const override { return air ? air_path : path; }
  ProBar* healthBar(int eid) const override;
  void enemyKilled(int value) override;
  void enemyGone(const std::string& name) override;
  void enemyThrough(const Enemy& e) override;
  Economy economy() override;
  int builder() const override { return sbuilder; }
  bool samBusy() const override { return working; }
  void setSamBusy(bool busy) override { working = busy; }
  bool choosingGun() const override { return choosing; }
  dl::GameObject* pickedGun() const override;
  bool choosingComponent(bool booster) const override { return booster ? booster_choose : oilc_choose; }
  void dropComponent(bool booster) override { (booster ? booster_choose : oilc_choose) = false; }
  bool ringAt(const Tile& site) const override;
  void openRing(Tile& site) override;
  void settleRing() override;
  void playCue(Cue cue) override;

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
  void showNextMissionHint(int n);
  void reportLeaderboardLoad();
  dl::Routine reportKills();
  dl::Routine showToastCOR(std::string text, int duration);
  dl::AudioPlayer* music() const;
  dl::Routine reload(dl::Image* picture, int seconds);
  bool panelReady(int item) const;

  // The leak report and the battle line of a phase that ended (a replay checks the line).
  void closePhase();
  void markPhaseEnd();

  LeakWatch leakWatch_;
  LeakReport leaks_;
  int leakSerial_ = 0;
  bool leadIn_ = false;  // a phase was started and its spawn clock has not started yet
  bool bp_open = false;
  ProgressOrder byProgress_;
  int incc = 0;
  dl::Current<MissionController> current_{g};
  dl::Current<Battlefield> field_{Battlefield::current};
};
