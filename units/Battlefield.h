#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dl {
class GameObject;
}  // namespace dl
class Economy;
class Enemy;
class Gun;
class ProBar;
class Tile;

// What the units on the field ask of the battle they fight in. The battle implements it and is
// `current` while its scene runs, so enemies, guns, bullets and pads never see the battle's code.
class Battlefield {
 public:
  static inline Battlefield* current = nullptr;

  // The effect sounds the units ask the battle to play.
  enum class Cue { LowFuel, Boost, Refill, PadBought, GunBuilt, GunSold, GunClick, RingClick };

  // The clock.
  virtual bool paused() const = 0;
  virtual bool finished() const = 0;
  virtual int speed() const = 0;
  // A phase is under way.
  virtual bool underWay() const = 0;

  // Enemies: their routes, the order every gun searches them in, their health bars, and the
  // battle's part when one is killed, is gone or gets through.
  virtual const std::vector<dl::GameObject*>& route(bool air) const = 0;
  virtual const std::vector<Enemy*>& byProgress() = 0;
  // The stretches [begin, end) of byProgress() whose units share a key, as of its last call;
  // onLegs when each of them stood where its own walk put it, on the leg its key names.
  struct KeyRun {
    int key;
    size_t begin, end;
    bool onLegs;
  };
  virtual const std::vector<KeyRun>& keyRuns() const = 0;
  virtual ProBar* healthBar(int eid) const = 0;
  virtual void enemyKilled(int value) = 0;
  virtual void enemyGone(const std::string& name) = 0;
  virtual void enemyThrough(const Enemy& e) = 0;

  // The battle's GP with every price and charge on it, and the coin animation's count on it.
  virtual Economy economy() = 0;
  virtual void showGpAdded(int add) = 0;

  // The hired builder (1 is Sam, who does one job at a time) and whether Sam is on a job.
  virtual int builder() const = 0;
  virtual bool samBusy() const = 0;
  virtual void setSamBusy(bool busy) = 0;

  // What the build panel has picked: a gun (its template) or a component for a built gun.
  virtual bool choosingGun() const = 0;
  virtual dl::GameObject* pickedGun() const = 0;
  virtual bool choosingComponent(bool booster) const = 0;
  virtual void dropComponent(bool booster) = 0;
  virtual void highlightSpec(int i, bool on) = 0;
  virtual void endPadPlacement(bool clearHighlight) = 0;
  virtual void addGun(const std::string& site, Gun* g) = 0;
  virtual void removeGun(const std::string& site) = 0;

  // The option ring around a built gun, opened on one site at a time.
  virtual bool ringAt(const Tile& site) const = 0;
  virtual void openRing(Tile& site) = 0;
  virtual void closeRing() = 0;
  virtual void settleRing() = 0;

  // What the player hears and reads.
  virtual void playCue(Cue cue) = 0;
  virtual void refuse() = 0;
  virtual void showToast(const std::string& text, int duration) = 0;

 protected:
  ~Battlefield() = default;
};
