#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "battle/BattleState.h"
#include "units/Battlefield.h"
#include "units/Economy.h"
#include "units/Targeting.h"

class Gun;

// One battle as plain rules, with no scene: the phases and their spawn clock, lives and score, the
// build panel's picks, what a tap on a site does, the option ring's actions, the coin exchange, the
// builder and the mission's end. Each command changes the state and answers with the events it
// caused, in order; the scene's battle turns those into widgets, texts and sounds.
class BattleSession : public BattleState {
 public:
  // What the player reads (`seconds` > 0) and whether the refusal sound plays.
  struct Refused {
    std::string text;
    int seconds = 0;
    bool buzz = false;
  };
  // Highlight `item` of the component buttons (0 pads, 1 booster, 2 oil) on or off.
  struct Highlight {
    int item;
    bool on;
  };
  // Gun `id` is picked: its button lights, the free pads blink.
  struct GunPicked {
    int id;
  };
  // The pick of gun `id` is refused: its button goes dark, the pads stop blinking; -1: every gun
  // button goes dark, the pads as they are.
  struct GunDropped {
    int id;
  };
  struct PadsBlink {
    bool on;
  };
  // The running phase's units are let go before a start.
  struct UnitsCleared {};
  struct PadsOffered {};
  // Pad placement ends: the bare sites offered go back to nothing.
  struct OfferEnded {};
  struct PadBought {};
  struct Build {
    int id;  // the picked gun the site gets
  };
  struct Attach {
    bool booster;  // the component's job starts on the site's gun
  };
  struct RingOpened {};
  struct RingClosed {};
  struct Sold {};
  struct Refill {};
  struct Boost {};
  // The ring's gun fires by `mode` from now on.
  struct TargetingSet {
    Targeting::Mode mode;
  };
  struct PhaseStarted {};
  struct PhaseEnded {
    bool startNext;  // auto play starts the next phase at once
  };
  struct MissionEnded {};
  struct LifeLost {};
  using Cue = Battlefield::Cue;
  using Event = std::variant<Refused, Cue, Highlight, GunPicked, GunDropped, PadsBlink, UnitsCleared, PadsOffered,
                             OfferEnded, PadBought, Build, Attach, RingOpened, RingClosed, Sold, Refill, Boost,
                             TargetingSet, PhaseStarted, PhaseEnded, MissionEnded, LifeLost>;
  using Events = std::vector<Event>;

  // A site as a tap finds it.
  struct Site {
    std::string name;
    const Gun* gun = nullptr;
    bool pad = false;      // it has a pad object at all
    bool shown = false;    // its pad shows (bought, or offered for purchase)
    bool offered = false;  // shown as offered for purchase
  };

  // The mission's end as the lives left grade it.
  struct Outcome {
    bool won;
    int stars;   // 0 when lost
    int earned;  // bank coins paid
  };

  // The battle's flags, under the names the scene data and reports use.
  bool ongoing = false;     // the spawn clock runs
  bool continuing = false;  // a phase is under way (from START to its last unit)
  bool autoPlay = false;
  bool finish = false;
  bool pause = false;
  int gspeed = 1;
  int delay = 0;     // ticks between two units of one entry, per gap step
  bool real = true;  // a mission, not the menu's demo

  // The running phase's units: queued, gone, and the id of the next.
  int phase_e_count = 0;
  int dcount = 0;
  int eid = 0;
  int64_t bat_score = 0;
  int64_t bat_ekill = 0;

  // The build panel's picks: a gun by id, pad placement, a component.
  int pick = -1;
  bool choosing = false;
  bool spots_on = false;
  bool booster_choose = false;
  bool oilc_choose = false;
  std::string ringSite;  // the site whose gun the ring is open on, or empty
  // The site the ring's options act on: the last one it opened on, shut or not (shut, the options
  // are off the map, out of a tap's reach).
  std::string optionsSite;

  // Bank coins and the GP of an exchange on its way.
  int coins = 0;
  int pendingGp = 0;

  const Catalogue* catalogue = nullptr;
  // The panel's gun templates by id (null where the panel has none).
  std::vector<const Gun*> guns;

  Economy economy() { return Economy(gp, *catalogue); }
  bool somethingPicked() const { return choosing || spots_on || booster_choose || oilc_choose; }
  bool leadIn() const { return leadIn_; }
  // Whether START would begin a phase now.
  bool startable() const { return !ongoing && !leadIn_ && !finish && level < static_cast<int>(ml.size()); }

  // Phases: START, the lead-in second's end, the spawn clock's tick (the spawner due, if any).
  Events startPhase(const std::function<std::string(const dl::GameObject*)>& spawnerOf);
  void leadInOver();
  std::optional<std::string> tickClock();
  // Units: one killed (its GP and score), one gone for good, one through (a life).
  void unitKilled(int value);
  Events unitGone();
  Events unitThrough();
  Outcome outcome(int mission, int act) const;
  // The text that describes phase d, appended to `out`.
  static void describePhase(std::string& out, const MDetails& d, const std::string& shieldWord);

  // The panel: a gun button (`locked`: not bought), a component button (`unlocked`), CANCEL.
  Events pickGun(int id, bool locked);
  Events pickComponent(int id, bool unlocked);
  Events dropPicks();
  // A tap on a site, and the ring's options on the site it is open on (1 sell, 2 refill, 3 boost).
  Events tapSite(const Site& site);
  Events ringAction(int option, const Gun* g);
  Events closeRing();
  // The ring's targeting control: the gun turns to the next targeting; the ring stays open.
  Events cycleTargeting(const Gun* g);

  // Bank coins for GP: the exchange to run (coins already taken), or the refusal; then its GP.
  std::variant<Economy::Exchange, Refused> exchange(int cp);
  void exchangeArrived();
  std::optional<Refused> chooseBuilder(int bid, int owned);

 private:
  Events phaseDrained();
  void endOffer(bool clearHighlight, Events& out);
  void attach(const Gun& g, bool booster, Events& out);
  void toggleRing(const Site& site, Events& out);
  bool leadIn_ = false;
};
