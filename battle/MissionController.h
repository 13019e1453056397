#pragma once
#include <string>
#include <vector>

#include "battle/BattleSession.h"
#include "battle/LeakReport.h"
#include "battle/LeakWatch.h"
#include "battle/ProgressOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"
#include "platform/core/GameObject.h"
#include "units/Battlefield.h"

namespace dl {
class Animator;
class AudioPlayer;
class Image;
class Scene;
class SpriteRenderer;
class Text;
}  // namespace dl
class Enemy;
class Gun;
class ProBar;
class Tile;
class Tutorial;

// The battle's scene behaviour: turns the player's taps into commands of its BattleSession and the
// session's events into widgets, texts and sounds; spawns the units the session's clock calls for
// and is the Battlefield it hands to every unit of its scene. In the menu scenes it runs the demo
// battle behind the menu (mission 0). The fields keep the names the scene data use.
class MissionController : public dl::BehaviourOf<MissionController>, public Battlefield {
 public:
  static constexpr const char* kKind = "MissionController";
  // Game seconds from START to the phase's spawn clock, whatever the battle's speed.
  static constexpr float kLeadInSeconds = 1.0f;

  BattleSession session;

  // The field: unit templates, routes, sites, the built guns' templates and the option ring.
  struct Stage {
    std::vector<dl::GameObject*> elist;
    dl::GameObject* pb = nullptr;  // the health bar's template
    std::vector<dl::GameObject*> path, air_path;
    std::vector<dl::GameObject*> glist;
    std::vector<Tile*> tiles;
    std::vector<dl::Handle<Enemy>> cen;
    std::vector<dl::Handle<ProBar>> hbar;
    dl::GameObject* range_circle = nullptr;
    dl::GameObject* gun_options = nullptr;
    dl::Animator* gun_options_animation = nullptr;
    dl::SpriteRenderer* op3 = nullptr;
    std::vector<dl::Text*> ring_prices;     // the GP under sell, refill and boost
    dl::Text* op4_label = nullptr;          // the ring's targeting control reads the gun's targeting
    dl::GameObject* target_mark = nullptr;  // the template of the mark a gun shows off FIRST
    // What a release on the pressed site would build: range circle or pad outline, and price.
    dl::GameObject *build_preview = nullptr, *preview_range = nullptr, *preview_pad = nullptr;
    dl::Text* preview_price = nullptr;
    dl::Vec2 rpos{-20, -20};  // where the ring is open, off the map while shut
    // The air route's preview: its dot template and the dots drawn.
    dl::GameObject* pt = nullptr;
    std::vector<dl::Handle<dl::SpriteRenderer>> points;
    int atp = 0;
    bool drawAT = false;
    int fr = 0;
  } stage;

  // The HUD, the build panel, the coin panel, the builders and the toast.
  struct Hud {
    dl::Text *level_display = nullptr, *next = nullptr, *left = nullptr, *gpd = nullptr;
    dl::Text *s_gp = nullptr, *s_coins = nullptr, *act = nullptr, *mission = nullptr;
    std::vector<dl::Image*> items;
    std::vector<dl::Text*> gpr;
    // A lock mark on each panel button the player has not bought yet, in the order of `items`.
    std::vector<dl::GameObject*> locks;
    dl::Image* start_phase = nullptr;  // dimmed while a start would be refused
    std::vector<dl::Animator*> g_select, spec_select;
    dl::Animator* bset = nullptr;
    dl::Image *b2 = nullptr, *b3 = nullptr, *b4 = nullptr;
    dl::Animator* coinePanel = nullptr;
    dl::GameObject *offer1 = nullptr, *offer2 = nullptr, *offer3 = nullptr, *offer4 = nullptr;
    dl::GameObject* flying_coin = nullptr;
    dl::Animator* menu = nullptr;  // the pause menu, flag "open"
    // Our own control that drops the pick (bound to resetPanel); shown while something is picked.
    dl::GameObject* panel_reset = nullptr;
    Tutorial* tut = nullptr;  // the battle's tutorial dialogue, or none
    dl::Text* txt = nullptr;
    dl::Image* out_back = nullptr;
    int s = 0;
  } hud;

  // The result box and its closing words, typed a letter at a time.
  struct ResultBox {
    dl::Animator *finbox = nullptr, *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *soldier = nullptr;
    dl::GameObject* shineContainer = nullptr;
    dl::Text *fin_b_title = nullptr, *xp = nullptr, *msg = nullptr, *fin_hint = nullptr;
    dl::Image *fin_b_img = nullptr, *sld_img = nullptr, *ribbon = nullptr;
    int sts = 0;
    std::string closingWords;
    int cl = 0;
    std::string advice;    // the advice line under the result, "" when none is due
    int64_t st_score = 0;  // the leaderboard's total before this battle
  } result;

  struct Sounds {
    dl::AudioPlayer *star = nullptr, *letter = nullptr, *won = nullptr, *lost = nullptr, *lost_life = nullptr;
    std::vector<dl::AudioPlayer*> clips;
    dl::AudioPlayer *tm = nullptr, *bc = nullptr, *wc = nullptr, *tick = nullptr, *msg_letter = nullptr,
                    *achievement = nullptr;
    std::vector<dl::AudioPlayer*> rcs;
    dl::AudioPlayer *gun_click = nullptr, *gun_btn_click = nullptr, *gbtn_click = nullptr;
    // Effect sounds of our own for what the panel and the pads do.
    dl::AudioPlayer *pad_sound = nullptr, *sell_sound = nullptr, *boost_sound = nullptr, *refill_sound = nullptr,
                    *low_fuel = nullptr, *coin_sound = nullptr;
  } sounds;

  // What got through in the last phase that ended; `serial` counts the reports made.
  struct Leaks {
    LeakReport report;
    int serial = 0;
  } leaks;

  // The battle of a scene once it has started, or null: the scripts, the built-in players and the
  // battle's menu reach it through the scene they run in.
  static MissionController* in(const dl::Scene& scene);
  static void registerOps();

  void describe(dl::Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;
  // The back gesture drops a pick, as the panel's reset control does.
  bool onBack() override;

  void startMission();
  void finMission();
  void spawn(int kind, bool shielded);
  void showToast(const std::string& text, int duration);
  // Live units of the running phase.
  int liveEnemies() const;

  // What the units ask of the battle.
  Clock clock() const override;
  const std::vector<dl::GameObject*>& route(bool air) const override { return air ? stage.air_path : stage.path; }
  // The running phase's units furthest along first (later ones first among equals), as every
  // gun searches them; sorted once a frame and again only when a unit comes, goes or changes leg.
  Targets targets() override;
  ProBar* healthBar(int eid) const override;
  void unitDown(const Enemy& e) override;
  void unitThrough(const Enemy& e) override;
  void coinLanded(int gp) override;
  int builder() const override { return session.sbuilder; }
  bool samBusy() const override { return session.working; }
  void setSamBusy(bool busy) override { session.working = busy; }
  void playCue(Cue cue) override;
  void siteTapped(Tile& site) override;
  void ringButton(int option) override;
  void siteFrame(Tile& site, int frame) override;

 private:
  void apply(const BattleSession::Events& events, Tile* site = nullptr);
  void applyOne(const BattleSession::Event& e, Tile* site);
  void refused(const BattleSession::Refused& no);
  void handField();
  void handToTemplates(dl::GameObject& o);
  void setUpSharedSounds();
  void markSharedSounds();
  void setUpMission();
  void buildPhaseList();
  void firstDescription();
  void showPhase();
  void phaseStarted();
  void stepSpawnClock();
  void stepEndSequence();
  void stepHud();
  void stepAirPreview();
  // The preview of what a release on the pressed site builds (MissionControllerPreview.cpp).
  struct Preview {
    const Tile* site = nullptr;  // none: nothing to preview
    float range = 0;             // the circle's radius, 0 for none
    bool pad = false;            // the outline of the pad for sale
    int price = 0;
  };
  Preview previewAt(const Tile* t);
  void stepPreview();
  // The panel's cards dimmed while their price is out of reach (MissionControllerCards.cpp).
  int cardPrice(size_t i);
  void stepCards();
  void typeMsg();
  void enComing();
  void gradeWin(const BattleSession::Outcome& o, int n);
  void showLoss(int n);
  void showNextMissionHint(int n);
  void reportLeaderboardLoad();
  dl::Routine reportKills();
  dl::Routine showToastCOR(std::string text, int duration);
  dl::AudioPlayer* music() const;

  // The panel, the coin panel, the builders and the support actions (MissionControllerPanel.cpp).
  void setGunsAndSpecs();
  void chooseGun(const std::string& n);
  void chooseSpec(int id);
  void resetPanel();
  void openCoinpanel();
  void closeCoinPanel();
  // Takes the coin panel out of the way at once, with no click: a ring opens where it stood.
  void hideCoinPanel();
  void addCoin(int cp);
  void incCoins();
  void showGp();
  void openBuilderPanel();
  void setBuilder(int bid);
  void refillAll();
  void boostAll();
  void onoffMusic();
  void onoffSound();
  dl::Routine reload(dl::Image* picture, int seconds);
  bool panelReady(int item) const;
  void highlightSpec(int i, bool on);
  void blinkFreePads(bool on);
  void hideOfferedSites();
  void offerSites();
  Tile* ringTile() const;
  void openRing(Tile& site);
  void closeRing();
  void buildOn(Tile& site, int id);
  void sellOn(Tile& site);
  void attachOn(Tile& site, bool booster);
  void jobRefused(const char* why);
  // The ring's labels: its options' GP, the targeting control, and how a gun shows its targeting
  // (MissionControllerRing.cpp).
  void showRingPrices(const Gun& g);
  void cycleTargeting();
  void showTargeting(Gun& g);

  // The leak report and the battle line of a phase that ended (a replay checks the line).
  void closePhase();
  void markPhaseEnd();

  bool menuob = false;
  bool fmenu = false;
  bool done = false;
  bool bp_open = false;
  LeakWatch leakWatch_;
  ProgressOrder byProgress_;
  // The started battle, for `in`: the script commands and the built-in players run beside the
  // scene, not in it, and look for the battle every frame, which a walk of the scene's objects
  // would make slow. Nothing of the battle or its units reads it.
  static inline MissionController* started_ = nullptr;
  dl::Current<MissionController> claim_{started_};
};
