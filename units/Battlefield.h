#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dl {
class GameObject;
}  // namespace dl
class Enemy;
class ProBar;
class Tile;

// What the units on the field ask of the battle they fight in. The battle implements it and hands
// itself to the units of its scene (`OnField::field`), so enemies, guns, bullets, coins and pads
// never see the battle's code.
class Battlefield {
 public:
  // The effect sounds the units ask the battle to play.
  enum class Cue { LowFuel, Boost, Refill, PadBought, GunBuilt, GunSold, GunClick, RingClick };
  struct Clock {
    bool paused = false;
    bool finished = false;  // the mission is over
    int speed = 1;
  };
  // The stretches [begin, end) of the search order whose units share a key; onLegs when each of
  // them stood where its own walk put it, on the leg its key names.
  struct KeyRun {
    int key;
    size_t begin, end;
    bool onLegs;
  };
  // The running phase's units in the order every gun searches them, and its stretches.
  struct Targets {
    const std::vector<Enemy*>& units;
    const std::vector<KeyRun>& runs;
  };

  virtual Clock clock() const = 0;
  virtual const std::vector<dl::GameObject*>& route(bool air) const = 0;
  virtual Targets targets() = 0;
  virtual ProBar* healthBar(int eid) const = 0;
  // An enemy killed (it pays and leaves its phase), or through (it costs a life).
  virtual void unitDown(const Enemy& e) = 0;
  virtual void unitThrough(const Enemy& e) = 0;
  // A flying coin of an exchange lands on the GP label, adding its share to what the label shows.
  virtual void coinLanded(int gp) = 0;

  // The hired builder (1 is Sam, who does one job at a time) and whether Sam is on a job.
  virtual int builder() const = 0;
  virtual bool samBusy() const = 0;
  virtual void setSamBusy(bool busy) = 0;

  virtual void playCue(Cue cue) = 0;
  // A build site tapped, an option of the ring tapped (1 sell, 2 refill, 3 boost), and a site's
  // frame `frame` (its pad's tint, the ring's settling).
  virtual void siteTapped(Tile& site) = 0;
  virtual void ringButton(int option) = 0;
  virtual void siteFrame(Tile& site, int frame) = 0;

 protected:
  ~Battlefield() = default;
};

// A unit's link to the battle: the battle hands itself to every unit of its scene as it starts,
// templates included, so every copy carries it. Null where no battle runs (a unit tried alone).
// The units and the battle share one scene, which ends every behaviour before it frees any.
struct OnField {
  Battlefield* field = nullptr;
};
