#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Text.h"
#include "platform/host/LinkCheck.h"

namespace dl {

class Behaviour;
class GameObject;
class Scene;

// Builds a scene from its data file a few objects at a time, so a background load can show its
// progress. Scene files live in assets/scenes as "<number>-<name>.json"; object lists may splice
// in shared parts ({"include": "parts/hud.json", "vars": {...}}) and instance templates by name. A
// part written as {"vars": {...}, "objects": [...]} gives defaults for the variables it uses.
//
// Built in the background for a window, it also draws ahead every sprite the scene names, a few
// milliseconds a step, so the scene's first frames find their pictures made. "ahead": [N, ...]
// names the scenes that follow this one without a loading screen (see SpritesAhead), and
// "sprites": [...] the sprites its behaviours show that no object names.
class SceneBuilder {
 public:
  SceneBuilder(const std::string& assetsDir, int id);
  ~SceneBuilder();

  static std::string fileFor(const std::string& assetsDir, int id);
  // Every included part that no scene or part file can find, one line each, so a misspelt name
  // is told as the game starts rather than when a player walks into it.
  static std::vector<std::string> missingParts(const std::string& assetsDir);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  float progress() const;
  size_t total() const { return total_; }
  // Builds up to `budget` objects, then draws sprites ahead (above); true once every object exists.
  bool step(int budget);
  // Fills behaviour fields from the data; call once step() is done.
  std::unique_ptr<Scene> finish();
  // Every sprite the data names (also as a clip's frames), in the order the objects are built.
  std::vector<std::string> spriteNames() const;
  // Every label the data sets, as authored, so its text can be set ahead of the first frame.
  std::vector<Text> labels() const;
  // The scenes each scene's data says follow it without a loading screen, as last read.
  static const std::vector<int>& aheadOf(int id);
  // Names in the data that lead nowhere: a class, a template, an object, a field.
  const std::vector<BrokenLink>& brokenLinks() const { return broken_; }
  // Runs every behaviour's awake step, after the scene became the current one.
  static void awakeAll(Scene& scene);
  // The data of a scene part (`parts/enemies.json`) as read for the scenes; null when it cannot
  // be read. For a screen that shows what another scene's templates hold.
  static std::shared_ptr<const nlohmann::json> part(const std::string& assetsDir, const std::string& name);

 private:
  struct Work {
    nlohmann::json def;
    GameObject* parent;
    bool ui;
  };
  void parse(const std::string& path);
  nlohmann::json expand(const nlohmann::json& list, const nlohmann::json& vars, int depth);
  static std::shared_ptr<const nlohmann::json> readJson(const std::string& path);
  void queue(nlohmann::json list, GameObject* parent, bool ui);
  bool buildObjects(int budget);
  void drawSpritesAhead();
  void build(Work& w);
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
  std::unordered_map<const GameObject*, size_t> order_;  // build order, for lookups
  size_t orderOf(const GameObject* o) const;
  std::vector<std::pair<Behaviour*, nlohmann::json>> fieldData_;
  std::vector<BrokenLink> broken_;
  bool drawsAhead_ = false;
  bool named_ = false;
  std::vector<std::string> sprites_;  // to draw ahead
  nlohmann::json shownByCode_;
  size_t nextSprite_ = 0;
};

}  // namespace dl
