#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"

namespace dl {

class Scene;
class Engine;

// Game logic attached to an object: a start step before its first frame, a frame step every
// frame while it is enabled and its object is active.
class Behaviour : public Component {
 public:
  bool enabled = true;
  Behaviour* asBehaviour() override { return this; }

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDestroy() {}
  // A tap that touch picking gave to this object's sprite.
  virtual void onTap() {}
  // The player's back gesture (Esc, the phone's back key, a right click); true when it was used.
  virtual bool onBack() { return false; }
  virtual void describe(Fields&) {}

  bool started() const { return started_; }
  bool isActiveAndEnabled() const;

  // Calls the operation of this behaviour named `op` after `delay` seconds.
  void invoke(const std::string& op, float delay);
  void cancelInvoke(const std::string& op = "");
  bool isInvoking(const std::string& op) const;
  void startRoutine(Routine r);
  void stopRoutines();

  Scene& scene() const;

 private:
  friend class Engine;
  friend class Scene;
  bool started_ = false;
};

template <class T>
class BehaviourOf : public Behaviour {
 public:
  std::string kind() const override { return T::kKind; }
  bool steps() const override { return kOverridesStep<T>; }
  std::unique_ptr<Component> clone() const override {
    auto c = std::make_unique<T>(static_cast<const T&>(*this));
    return c;
  }
  bool assign(const Component& src) override { return assignAs<T>(*this, src); }
};

}  // namespace dl
