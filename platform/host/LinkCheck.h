#pragma once
#include <set>
#include <string>
#include <vector>

namespace dl {

class Engine;
class GameObject;
class Scene;

// A name in a scene's data that leads nowhere, and the object that uses it.
struct BrokenLink {
  std::string what;   // `no sprite "tur_talos" (Image)`
  std::string where;  // "Canvas/panel/gun"
};

// Goes over a loaded scene for every name it uses by text: the sprites, sounds and clips of its
// components, the operation each control calls, and the fields its behaviours declare as links.
// Run after the scene's set-up, so what that set-up adds is in place.
class LinkCheck {
 public:
  explicit LinkCheck(Engine& engine) : engine_(engine) {}
  std::vector<BrokenLink> run(Scene& scene, Scene& persistent);

  // One line per missing name, naming up to three objects that use it: one sprite missing on a
  // grid of pads is one line, not sixteen.
  static std::vector<std::string> lines(const std::vector<BrokenLink>& links);

 private:
  void check(const GameObject& o);
  void sprite(const GameObject& o, const std::string& name, const std::string& user);
  void sound(const GameObject& o, const std::string& name, const std::string& user);
  void clip(const GameObject& o, const std::string& name, const std::string& user);
  void op(const GameObject& o, const std::string& name, const std::string& target, const std::string& user);
  void behaviourLinks(const GameObject& o);
  bool served(const GameObject* target, const std::string& op) const;
  const GameObject* findTarget(const std::string& name) const;

  Engine& engine_;
  Scene* scene_ = nullptr;
  Scene* persistent_ = nullptr;
  std::set<std::string> classes_;  // every behaviour class the scene holds, templates included
  std::vector<BrokenLink> out_;
};

}  // namespace dl
