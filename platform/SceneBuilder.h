#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/LinkCheck.h"

namespace dl {

class Behaviour;
class GameObject;
class Scene;

// Builds a scene from its data file a few objects at a time, so a background load can show its
// progress. Scene files live in assets/scenes as "<number>-<name>.json"; object lists may splice
// in shared parts ({"include": "parts/hud.json", "vars": {...}}) and instance templates by name. A
// part written as {"vars": {...}, "objects": [...]} gives defaults for the variables it uses.
class SceneBuilder {
 public:
  SceneBuilder(const std::string& assetsDir, int id);
  ~SceneBuilder();

  static std::string fileFor(const std::string& assetsDir, int id);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  float progress() const;
  size_t total() const { return total_; }
  // Builds up to `budget` objects; true once every object exists.
  bool step(int budget);
  // Fills behaviour fields from the data; call once step() is done.
  std::unique_ptr<Scene> finish();
  // Names in the data that lead nowhere: a class, a template, an object, a field.
  const std::vector<BrokenLink>& brokenLinks() const { return broken_; }
  // Runs every behaviour's awake step, after the scene became the current one.
  static void awakeAll(Scene& scene);

 private:
  struct Work {
    nlohmann::json def;
    GameObject* parent;
    bool ui;
  };
  void parse(const std::string& path);
  nlohmann::json expand(const nlohmann::json& list, const nlohmann::json& vars, int depth);
  nlohmann::json readJson(const std::string& path);
  void queue(const nlohmann::json& list, GameObject* parent, bool ui);
  void build(const Work& w);
  void addComponents(GameObject& o, const nlohmann::json& def);
  void addBehaviours(GameObject& o, const nlohmann::json& def);
  void resolve(Behaviour& b, const nlohmann::json& fields);
  GameObject* lookup(const std::string& name, GameObject* near) const;

  std::string assets_;
  std::string error_;
  std::unique_ptr<Scene> scene_;
  std::vector<Work> stack_;
  size_t total_ = 0, built_ = 0;
  std::map<std::string, nlohmann::json> templateSpecs_;
  std::unordered_multimap<std::string, GameObject*> byName_;
  std::vector<GameObject*> order_;
  std::vector<std::pair<Behaviour*, nlohmann::json>> fieldData_;
  std::vector<BrokenLink> broken_;
};

}  // namespace dl
