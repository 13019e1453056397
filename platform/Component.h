#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace dl {

class GameObject;
class Behaviour;

// Anything attached to a game object. Components are copied with their object when a template
// is instantiated, so every concrete class can clone itself.
class Component {
 public:
  virtual ~Component() = default;
  GameObject& obj() const { return *owner_; }
  virtual std::string kind() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  virtual void load(const nlohmann::json&) {}
  // What the automation interface reports about this component.
  virtual void report(nlohmann::json&) const {}
  // The engine walks every component every frame; these spare it a type test per component.
  virtual Behaviour* asBehaviour() { return nullptr; }
  virtual void step(float /*dt*/) {}
  // True (with the draw order) for what the renderer draws.
  virtual bool drawn(int& /*order*/) const { return false; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

template <class T>
class ComponentOf : public Component {
 public:
  std::string kind() const override { return T::kKind; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace dl
