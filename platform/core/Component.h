#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/SmallBlocks.h"

namespace dl {

class GameObject;
class Behaviour;

// Anything attached to a game object. Components are copied with their object when a template
// is instantiated, so every concrete class can clone itself.
class Component : public FromSmallBlocks<Component> {
 public:
  Component() = default;
  // A copy belongs to no object until one takes it.
  Component(const Component& o) : resting_(o.resting_) {}
  // A component stays with its object whatever state it takes: assigning copies nothing here (a
  // reused object's resting state is set again as it rejoins its scene).
  Component& operator=(const Component&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
  virtual ~Component() = default;
  GameObject& obj() const { return *owner_; }
  virtual std::string kind() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Takes the state of `src`, a component of the same class, as a clone of it would have it; false
  // when this class cannot, and its objects are then never reused (ObjectPool).
  virtual bool assign(const Component& /*src*/) { return false; }
  virtual void load(const nlohmann::json&) {}
  // What the automation interface reports about this component.
  virtual void report(nlohmann::json&) const {}
  // Asked once, as the component joins its object: the engine keeps lists of the behaviours and of
  // the components that step, so a frame never tests every component.
  virtual Behaviour* asBehaviour() { return nullptr; }
  virtual void step(float /*dt*/) {}
  // True for a class that overrides step (the class templates below tell by themselves).
  virtual bool steps() const { return false; }
  // True (with the draw order) for what the renderer draws.
  virtual bool drawn(int& /*order*/) const { return false; }
  // A component whose step would do nothing until something wakes it is not stepped meanwhile.
  bool resting() const { return resting_; }
  // Whether a clone of this one starts resting: a reused object's components rest as new ones would.
  virtual bool restsAsCopy() const { return resting_; }

 protected:
  explicit Component(bool resting) : resting_(resting) {}
  void setResting(bool rest);

 private:
  friend class GameObject;
  friend class KeptLists;
  GameObject* owner_ = nullptr;
  bool resting_ = false;
};

// Whether T, or a class between it and Component, overrides step.
template <class T>
constexpr bool kOverridesStep = !std::is_same_v<decltype(&T::step), void (Component::*)(float)>;

template <class T>
class ComponentOf : public Component {
 public:
  std::string kind() const override { return T::kKind; }
  bool steps() const override { return kOverridesStep<T>; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
  bool assign(const Component& src) override { return assignAs<T>(*this, src); }
};

// A class that copies as it assigns can take another's state.
template <class T>
bool assignAs(Component& self, const Component& src) {
  if constexpr (std::is_copy_assignable_v<T>) {
    static_cast<T&>(self) = static_cast<const T&>(src);
    return true;
  } else {
    return false;
  }
}

}  // namespace dl
