/*
 * Taps controls and objects for an automated player and keeps count of the actions that get
 * nowhere. press and tap turn away a key that is given up, check that the tap would land, and note
 * the key in last_. observe then compares fingerprints and charges an unchanged one to that key.
 * Both kinds of refusal share one counter per key, and reaching kRefusals blocks the key for
 * kGiveUpFrames.
 */
#include "battle/BotHands.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Picking.h"

bool BotHands::givenUp(const std::string& key) const {
  auto it = until_.find(key);
  return it != until_.end() && frame_ < it->second;
}

// A tap that something else would catch counts as refused at once.
bool BotHands::refuse(const std::string& key) {
  dl::logLine("bot: " + key + " cannot be tapped");
  if (++refused_[key] >= kRefusals) {
    // Given up at frame 1000, a key is blocked through frame 1899 and free at 1900, with its count
    // back at zero for a fresh set of tries.
    until_[key] = frame_ + kGiveUpFrames;
    refused_[key] = 0;
  }
  return false;
}

bool BotHands::acted(const std::string& key) {
  last_ = key;
  return true;
}

dl::GameObject* BotHands::coveredBy(const dl::GameObject& o) {
  dl::GameObject* got = e_->tapTarget(e_->screenCentre(o));
  if (got == &o) return nullptr;
  // A tap on a child (a pad's sprite) or the object's own holder reaches the object.
  for (dl::GameObject* p = got; p; p = p->parent())
    if (p == &o) return nullptr;
  // When nothing catches the tap, the object itself is returned, because null already means that
  // the tap arrives.
  return got ? got : const_cast<dl::GameObject*>(&o);
}

bool BotHands::reachable(const dl::GameObject& o) {
  const dl::Vec2 p = e_->screenCentre(o);
  if (p.x < 0 || p.y < 0 || p.x > dl::Engine::kWidth || p.y > dl::Engine::kHeight) return false;
  return o.activeInHierarchy() && dl::Picking::catchesTaps(o) && !coveredBy(o);
}

bool BotHands::press(const std::string& key, const std::string& op, const std::string* arg) {
  if (givenUp(key)) return false;
  dl::GameObject* c = e_->boundControl(op, arg);
  if (!c) {
    dl::logLine("bot: no control for " + op + (arg ? " " + *arg : ""));
    return false;
  }
  const dl::Vec2 p = e_->screenCentre(*c);
  if (p.x < 0 || p.y < 0 || p.x > dl::Engine::kWidth || p.y > dl::Engine::kHeight) return refuse(key);
  if (dl::GameObject* o = coveredBy(*c)) {
    dl::logLine("bot: " + op + " covered by " + o->name);
    return refuse(key);
  }
  e_->tap(e_->screenCentre(*c));
  return acted(key);
}

bool BotHands::tap(const std::string& key, const dl::GameObject& o) {
  if (givenUp(key) || !o.activeInHierarchy()) return false;
  if (coveredBy(o)) return refuse(key);
  e_->tap(e_->screenCentre(o));
  return acted(key);
}

void BotHands::observe(uint64_t fingerprint, long frame) {
  frame_ = frame;
  if (!last_.empty()) {
    int& n = refused_[last_];
    if (fingerprint == before_) {
      if (++n >= kRefusals) {
        until_[last_] = frame + kGiveUpFrames;
        n = 0;
      }
    } else {
      n = 0;
    }
  }
  // Cleared so that a decision without a tap charges no action.
  last_.clear();
  before_ = fingerprint;
}
