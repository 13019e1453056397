/*
 * Turns a scene's JSON file into a live scene, in small steps if wanted. The constructor reads the
 * file, expands its includes and variables, and puts the entries on a stack; step() pops entries,
 * makes their objects and pushes their children. Behaviour fields are set aside until finish(),
 * because a reference may name an object that is built later. finish() builds what is left, fills
 * those fields and gives the scene away, after which awakeAll() can start it. Names that lead
 * nowhere gather in broken_ and do not stop the load, while a file that cannot be read or expanded
 * sets error_.
 */
#include "platform/host/SceneBuilder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/Visual.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace dl {

namespace {

// The scenes each scene's data names to make ahead, as the running engine's assets say.
struct AheadTable {
  std::map<int, std::vector<int>> scenes;
};
std::map<int, std::vector<int>>& aheadTable() {
  static AheadTable none;  // a scene read with no engine running: nothing is made ahead
  if (!Engine::alive()) return none.scenes;
  return Engine::get().part<AheadTable>().scenes;
}

// What drawing ahead may add to one step of a background load: with the loading screen's own
// frame it stays well inside a frame at 30 per second on one slow core.
constexpr auto kAheadPerStep = std::chrono::milliseconds(8);

// Fills a behaviour's fields from scene data. A reference not written in the data resolves to
// the object named after the field (arrays: "name[0]", "name[1]", ...). Names that lead nowhere,
// and keys the behaviour does not describe, go to `broken`.
class LoadFields : public Fields {
 public:
  using Lookup = std::function<GameObject*(const std::string&)>;
  LoadFields(const json& data, Lookup lookup, const Behaviour& b, std::vector<BrokenLink>& broken)
      : data_(data), lookup_(std::move(lookup)), kind_(b.kind()), where_(b.obj().path()), broken_(broken) {}

  // A key that is present decides the field, even with an empty list or null: set() is called and
  // the search by field name is skipped. Array entries that are not strings, or that name nothing,
  // become null and keep their place, so the later entries do not shift. Without the key, an array
  // takes numbered objects up to the first gap: with pads[0], pads[1] and pads[3] in the scene it
  // gets two. If nothing is found, set() is not called and the code's default stays.
  void refs(const char* name, bool isArray, const ObjList&, const std::function<void(const ObjList&)>& set) override {
    seen_.insert(name);
    auto it = data_.find(name);
    if (it != data_.end()) {
      ObjList l;
      if (it->is_string()) l.push_back(find(name, it->get<std::string>()));
      else if (it->is_array())
        for (auto& e : *it) l.push_back(e.is_string() ? find(name, e.get<std::string>()) : nullptr);
      set(l);
      return;
    }
    if (!isArray) {
      if (GameObject* o = lookup_(name)) set({o});
      return;
    }
    ObjList l;
    for (int i = 0;; ++i) {
      GameObject* o = lookup_(std::string(name) + "[" + std::to_string(i) + "]");
      if (!o) break;
      l.push_back(o);
    }
    if (!l.empty()) set(l);
  }

  void data(const char* name, const json&, const std::function<void(const json&)>& set) override {
    seen_.insert(name);
    auto it = data_.find(name);
    if (it == data_.end()) return;
    // The setter throws on a JSON type it cannot convert. Caught here, this costs one field, and
    // the rest of the behaviour is still filled.
    try {
      set(*it);
    } catch (const std::exception& e) {
      logLine(std::string("scene field ") + name + " has a value of the wrong type: " + e.what());
    }
  }

  // A misspelt key would leave its field at the code's default without a word.
  void unknownKeys() {
    // Has to run after describe(), which fills seen_ through refs() and data(); before it, every
    // key would count as unknown.
    for (auto& [key, value] : data_.items())
      if (!seen_.count(key)) broken_.push_back({kind_ + " has no field \"" + key + "\"", where_});
  }

 private:
  // An empty name means no object on purpose and gives null without a report; a name that finds
  // nothing gives null and a report.
  GameObject* find(const char* field, const std::string& n) const {
    if (n.empty()) return nullptr;
    GameObject* o = lookup_(n);
    if (!o) broken_.push_back({kind_ + "." + field + " names no object \"" + n + "\"", where_});
    return o;
  }
  const json& data_;
  Lookup lookup_;
  std::string kind_, where_;
  std::vector<BrokenLink>& broken_;
  std::set<std::string> seen_;
};

// Replaces a string only when the whole of it is one variable, so the value keeps its JSON type
// and can be a number or a list. "${gun}" has 6 characters; substr(2, 3) gives the key gun. Text
// with a variable in the middle stays as it is, and so does a key that vars lacks. A value put in
// is not searched for further variables.
void substitute(json& j, const json& vars) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() > 3 && s[0] == '$' && s[1] == '{' && s.back() == '}') {
      std::string key = s.substr(2, s.size() - 3);
      if (vars.contains(key)) j = vars[key];
    }
  } else if (j.is_array() || j.is_object()) {
    for (auto& e : j) substitute(e, vars);
  }
}

}  // namespace

SceneBuilder::SceneBuilder(const std::string& assetsDir, int id) : assets_(assetsDir) {
  std::string path = fileFor(assetsDir, id);
  scene_ = std::make_unique<Scene>(id, path.empty() ? "" : fs::path(path).stem().string());
  // Headless nothing is drawn unless a screenshot asks, so nothing is drawn ahead.
  drawsAhead_ = Engine::alive() && !Engine::get().headless();
  if (path.empty()) {
    error_ = "no scene file for scene " + std::to_string(id);
    return;
  }
  parse(path);
}

SceneBuilder::~SceneBuilder() = default;

// Finds a scene by the number its file name starts with. The dash belongs to the prefix, so scene
// 3 matches 3-menu.json but not 30-shop.json. A missing scenes directory ends the loop through ec
// and gives an empty path, like a number without a file.
std::string SceneBuilder::fileFor(const std::string& assetsDir, int id) {
  std::error_code ec;
  std::string prefix = std::to_string(id) + "-";
  for (auto& e : fs::directory_iterator(fs::path(assetsDir) / "scenes", ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0 && e.path().extension() == ".json") return e.path().string();
  }
  return "";
}

namespace {
// Looks at every depth of one file but does not open the files it names; missingParts() reaches
// those in its own walk of the directory.
void findIncludes(const json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    auto it = node.find("include");
    if (it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
    for (const auto& [key, value] : node.items())
      if (key != "include") findIncludes(value, out);
  } else if (node.is_array()) {
    for (const json& e : node) findIncludes(e, out);
  }
}
}  // namespace

std::vector<std::string> SceneBuilder::missingParts(const std::string& assetsDir) {
  const fs::path scenes = fs::path(assetsDir) / "scenes";
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(scenes, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is not fixed; sorting makes the report come out the same on each run.
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const fs::path& f : files) {
    std::vector<std::string> includes;
    try {
      findIncludes(*readJson(f.string()), includes);
    } catch (const std::exception&) {
      continue;  // an unreadable file is told when its scene loads
    }
    for (const std::string& part : includes)
      if (!fs::is_regular_file(scenes / part, ec))
        lines.push_back(fs::relative(f, scenes).string() + " includes the missing part \"" + part + "\"");
  }
  return lines;
}

// Scene files and parts are read once a run, so a scene that comes back (the menu, most of all)
// is built without parsing them again; a file changed since is read anew.
std::shared_ptr<const json> SceneBuilder::part(const std::string& assetsDir, const std::string& name) {
  try {
    return readJson((fs::path(assetsDir) / "scenes" / name).string());
  } catch (const std::exception& e) {
    logLine("cannot read the scene part " + name + ": " + e.what());
    return nullptr;
  }
}

// A kept document is used again only while both the file's time and size match. If either cannot
// be read, the file is parsed but not kept. Comments in the JSON are allowed; a file that does not
// open or parse throws, so callers need a catch.
std::shared_ptr<const json> SceneBuilder::readJson(const std::string& path) {
  struct Kept {
    fs::file_time_type time;
    std::uintmax_t size = 0;
    std::shared_ptr<const json> doc;
  };
  static std::map<std::string, Kept> kept;
  std::error_code timeError, sizeError;
  const fs::file_time_type time = fs::last_write_time(path, timeError);
  const std::uintmax_t size = fs::file_size(path, sizeError);
  const bool known = !timeError && !sizeError;
  auto it = kept.find(path);
  if (known && it != kept.end() && it->second.time == time && it->second.size == size) return it->second.doc;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  auto doc = std::make_shared<const json>(json::parse(in, nullptr, true, true));
  if (known) kept[path] = {time, size, doc};
  return doc;
}

// Gives a flat copy of the list in which each include entry is replaced by the part's objects.
// Variables are laid over each other in three layers: the part's defaults, then those handed down,
// then the entry's own vars, which win. With size 1 in the part, 2 handed down and 3 on the entry,
// the part sees 3. Depth grows with child lists as well as with includes, and the limit also ends
// a part that includes itself.
json SceneBuilder::expand(const json& list, const json& vars, int depth) {
  if (depth > 8) throw std::runtime_error("scene includes nest too deeply");
  json out = json::array();
  for (const json& e : list) {
    if (e.contains("include")) {
      // Holding the pointer keeps the document alive through the recursion, even if the cache
      // replaces its entry for this path; part and items refer into it.
      const auto kept = readJson((fs::path(assets_) / "scenes" / e["include"].get<std::string>()).string());
      const json& part = *kept;
      // A part may carry defaults for its own variables; what includes it overrides them.
      json v = part.is_object() ? part.value("vars", json::object()) : json::object();
      v.update(vars);
      if (e.contains("vars")) v.update(e["vars"]);
      if (!part.is_array() && !part.is_object())
        throw std::runtime_error("part " + e["include"].dump() + " is no list");
      static const json kNone = json::array();
      const json& items = part.is_array() ? part : part.contains("objects") ? part["objects"] : kNone;
      for (auto& x : expand(items, v, depth + 1)) out.push_back(std::move(x));
      continue;
    }
    json x = e;
    // This reaches the whole subtree before the children are expanded, so an include among the
    // children can take its file name or its vars from a variable.
    substitute(x, vars);
    if (x.contains("children")) x["children"] = expand(x["children"], vars, depth + 1);
    out.push_back(std::move(x));
  }
  return out;
}

void SceneBuilder::parse(const std::string& path) {
  try {
    const auto kept = readJson(path);
    const json& doc = *kept;
    json vars = doc.value("vars", json::object());
    json templates = expand(doc.value("templates", json::array()), vars, 0);
    // Copied before queue() moves the list away: the specs are needed for as long as entries that
    // name them are built. A later template of the same name replaces the earlier one.
    for (auto& t : templates) templateSpecs_[t.value("name", std::string())] = t;
    // Pushed in reverse: the stack builds the world first, then the canvas, then templates.
    queue(std::move(templates), &scene_->templates(), false);
    queue(expand(doc.value("ui", json::array()), vars, 0), nullptr, true);
    queue(expand(doc.value("objects", json::array()), vars, 0), nullptr, false);
    shownByCode_ = doc.value("sprites", json::array());
    // A name misspelt there would only leave its picture to be drawn in the frame that shows it.
    for (const json& n : shownByCode_)
      if (Engine::alive() && (!n.is_string() || (!Engine::get().sprites().has(n.get<std::string>()) &&
                                                 !Engine::get().clip(n.get<std::string>()))))
        broken_.push_back({"no sprite " + n.dump() + " (shown by code)", "sprites"});
    std::vector<int>& ahead = aheadTable()[scene_->id()];
    // The table outlives this builder, so a scene that is read again must start from an empty list
    // or its entries would double.
    ahead.clear();
    for (const json& n : doc.value("ahead", json::array()))
      if (n.is_number_integer()) ahead.push_back(n.get<int>());
  } catch (const std::exception& e) {
    error_ = "scene file " + path + ": " + e.what();
  }
}

namespace {
size_t countTree(const json& list) {
  size_t n = 0;
  for (auto& e : list) n += 1 + (e.contains("children") ? countTree(e["children"]) : 0);
  return n;
}
}  // namespace

// Counts the entries with all their children before moving them out. They are pushed back to front
// because the stack is popped from its end: A, B, C go on as C, B, A and are built as A, B, C.
void SceneBuilder::queue(json list, GameObject* parent, bool ui) {
  total_ += countTree(list);
  for (auto it = list.rbegin(); it != list.rend(); ++it) stack_.push_back({std::move(*it), parent, ui});
}

// With 30 of 60 objects built this gives 0.95 * 0.5 = 0.475. An empty scene has no total to divide
// by and counts as done once the stack is empty.
float SceneBuilder::progress() const {
  if (total_ == 0) return stack_.empty() ? 1.0f : 0.0f;
  // Never 1 before finish(): exactly 1 means the load is done.
  return 0.95f * static_cast<float>(built_) / static_cast<float>(total_);
}

// Builds at most budget objects and tells whether the stack is empty. The answer covers objects
// only: sprites still waiting to be drawn ahead do not hold the load back.
bool SceneBuilder::step(int budget) {
  // Named before any object is built off the list; the first step, in the frame that read the
  // data, draws nothing more.
  const bool first = drawsAhead_ && !named_;
  if (first) {
    named_ = true;
    sprites_ = spriteNames();
  }
  const bool built = buildObjects(budget);
  if (drawsAhead_ && !first) drawSpritesAhead();
  return built;
}

namespace {
// Every string of the data that names a sprite, or a clip whose frames are sprites.
void nameSprites(Engine& e, const json& j, std::set<std::string>& seen, std::vector<std::string>& out) {
  if (j.is_structured()) {
    for (const json& x : j) nameSprites(e, x, seen, out);
    return;
  }
  if (!j.is_string()) return;
  auto add = [&](const std::string& n) {
    if (e.sprites().has(n) && seen.insert(n).second) out.push_back(n);
  };
  const std::string& s = j.get_ref<const std::string&>();
  add(s);
  if (const Engine::Clip* c = e.clip(s))
    for (const std::string& f : c->frames) add(f);
}
}  // namespace

std::vector<std::string> SceneBuilder::spriteNames() const {
  std::vector<std::string> out;
  if (!Engine::alive()) return out;
  std::set<std::string> seen;
  // The end of the stack is built first, so walking it backwards lists the sprites in build order,
  // and those needed by the first objects are drawn first.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) nameSprites(Engine::get(), it->def, seen, out);
  nameSprites(Engine::get(), shownByCode_, seen, out);
  return out;
}

namespace {
// Takes each object's text component that has a non-empty string, at any depth. The component is
// loaded just as the build does it, so the label carries the same settings.
void nameLabels(const json& j, std::vector<Text>& out) {
  if (!j.is_structured()) return;
  if (j.is_object()) {
    auto t = j.find("text");
    if (t != j.end() && t->is_object() && t->contains("text") && (*t)["text"].is_string() &&
        !(*t)["text"].get_ref<const std::string&>().empty()) {
      try {
        Text label;
        label.load(*t);
        out.push_back(std::move(label));
      } catch (const std::exception&) {
        // Data the build step reports as broken; nothing to set ahead.
      }
    }
  }
  for (const json& x : j) nameLabels(x, out);
}
}  // namespace

std::vector<Text> SceneBuilder::labels() const {
  std::vector<Text> out;
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) nameLabels(it->def, out);
  return out;
}

// A scene that has not been read gets an empty list, which is added to the table. The reference
// stays valid as the table grows, but its contents change when that scene is read again.
const std::vector<int>& SceneBuilder::aheadOf(int id) { return aheadTable()[id]; }

// Goes on from where the last step stopped. nextSprite_ moves only when drawAhead() answers true,
// so a sprite that is not finished by the deadline is taken up again in the next step. The
// deadline is passed along too, since one sprite alone could use up the time.
void SceneBuilder::drawSpritesAhead() {
  const auto until = std::chrono::steady_clock::now() + kAheadPerStep;
  SpriteLibrary& lib = Engine::get().sprites();
  while (nextSprite_ < sprites_.size() && std::chrono::steady_clock::now() < until)
    if (lib.drawAhead(sprites_[nextSprite_], until)) ++nextSprite_;
}

bool SceneBuilder::buildObjects(int budget) {
  while (!stack_.empty() && budget-- > 0) {
    Work w = std::move(stack_.back());
    stack_.pop_back();
    // Caught for each object, so one bad entry is logged and the others are still built. It has
    // used up its share of the budget all the same.
    try {
      build(w);
    } catch (const std::exception& e) {
      logLine("scene " + scene_->name() + ": object " + w.def.value("name", std::string("?")) + ": " + e.what());
    }
  }
  return stack_.empty();
}

// The work item's data is its own: it is used up, its children handed on, not copied.
void SceneBuilder::build(Work& w) {
  json& def = w.def;
  if (def.contains("template")) {
    const std::string name = def["template"].get<std::string>();
    auto it = templateSpecs_.find(name);
    if (it == templateSpecs_.end()) {
      const std::string where = w.parent ? w.parent->path() + "/" : "";
      broken_.push_back({"no template \"" + name + "\"", where + def.value("name", name)});
      return;
    }
    // The placed entry is laid over a copy of the template. Under merge-patch rules nested objects
    // are merged key by key, null removes a key, and an array replaces the whole array: an entry
    // with its own children gets none of the template's. An entry without a name takes the
    // template's.
    json merged = it->second;
    def.erase("template");
    merged.merge_patch(def);
    def = std::move(merged);
    total_ += def.contains("children") ? countTree(def["children"]) : 0;
  }
  GameObject& o = scene_->create(def.value("name", std::string("object")), w.parent);
  // The flag passes down through the work items, so a child can switch ui on but not off below a
  // ui parent.
  o.ui = w.ui || def.value("ui", false);
  if (def.contains("pos")) o.localPos = def["pos"].get<Vec2>();
  o.localRot = def.value("rot", 0.0f);
  if (def.contains("scale")) o.localScale = def["scale"].get<Vec2>();
  o.alpha = def.value("alpha", 1.0f);
  o.setActive(def.value("active", true));
  addComponents(o, def);
  addBehaviours(o, def);
  // Reached only when the components and behaviours above have loaded. After a throw there, the
  // object cannot be found by name, is not counted as built, and its children are not queued.
  byName_.emplace(o.name, &o);
  order_.emplace(&o, order_.size());
  ++built_;
  if (def.contains("children")) {
    auto& ch = def["children"];
    // Pushed on top of the stack, the children are built before the next sibling of their parent,
    // which makes the build order depth first.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack_.push_back({std::move(*it), &o, o.ui});
  }
}

void SceneBuilder::addComponents(GameObject& o, const json& def) {
  auto with = [&](const char* key, auto make) {
    if (!def.contains(key)) return;
    Component& c = o.addComponent(make());
    c.load(def[key]);
  };
  with("sprite", [] { return std::make_unique<SpriteRenderer>(); });
  with("image", [] { return std::make_unique<Image>(); });
  with("text", [] { return std::make_unique<Text>(); });
  with("button", [] { return std::make_unique<Button>(); });
  with("slider", [] { return std::make_unique<Slider>(); });
  with("animator", [] { return std::make_unique<Animator>(); });
  with("audio", [] { return std::make_unique<AudioPlayer>(); });
  with("particles", [] { return std::make_unique<ParticleEffect>(); });
  with("video", [] { return std::make_unique<VideoPlayer>(); });
  with("camera", [] { return std::make_unique<Camera>(); });
}

// An entry is either a plain class name or an object with class, enabled and fields. The single
// behaviour comes before those of the list, and this order is also the one in which finish() fills
// them. An unknown class is reported and skipped, and the object keeps its other behaviours.
void SceneBuilder::addBehaviours(GameObject& o, const json& def) {
  json list = json::array();
  if (def.contains("behaviour")) list.push_back(def["behaviour"]);
  if (def.contains("behaviours"))
    for (auto& b : def["behaviours"]) list.push_back(b);
  for (auto& b : list) {
    std::string cls = b.is_string() ? b.get<std::string>() : b.value("class", std::string());
    auto made = Ops::get().make(cls);
    if (!made) {
      broken_.push_back({"no behaviour class \"" + cls + "\"", o.path()});
      continue;
    }
    Behaviour* raw = made.get();
    if (b.is_object() && b.contains("enabled")) raw->enabled = b["enabled"].get<bool>();
    o.addComponent(std::move(made));
    fieldData_.emplace_back(raw, b.is_object() ? b.value("fields", json::object()) : json::object());
  }
}

// An object that is not recorded gets an index past every recorded one, so it loses each
// comparison.
size_t SceneBuilder::orderOf(const GameObject* o) const {
  auto it = order_.find(o);
  return it == order_.end() ? order_.size() : it->second;
}

// A path such as panel/gun/barrel looks up only its first part by these rules, then goes down
// child by child; a step that is missing gives null. A plain name may belong to several objects,
// and near, the object that asks, settles which one is meant.
GameObject* SceneBuilder::lookup(const std::string& name, GameObject* near) const {
  auto slash = name.find('/');
  if (slash != std::string::npos) {
    GameObject* root = lookup(name.substr(0, slash), near);
    std::string rest = name.substr(slash + 1);
    while (root && !rest.empty()) {
      auto s = rest.find('/');
      root = root->child(rest.substr(0, s));
      rest = s == std::string::npos ? "" : rest.substr(s + 1);
    }
    return root;
  }
  auto [lo, hi] = byName_.equal_range(name);
  GameObject* inScene = nullptr;
  GameObject* inTemplates = nullptr;
  GameObject* tmpl = &scene_->templates();
  // Own subtree first, then the scene in build order, then the templates.
  GameObject* best = nullptr;
  // For matches with build order 4 outside near, and 9 and 7 inside it, best goes from 9 to 7 and
  // is returned; 4 would be taken only if near held no match.
  size_t bestIdx = SIZE_MAX;
  for (auto it = lo; it != hi; ++it) {
    GameObject* o = it->second;
    size_t idx = orderOf(o);
    if (near && (o == near || o->isDescendantOf(near))) {
      if (idx < bestIdx) {
        best = o;
        bestIdx = idx;
      }
    } else if (o->isDescendantOf(tmpl)) {
      if (!inTemplates) inTemplates = o;
    } else if (!inScene || idx < orderOf(inScene)) {
      inScene = o;
    }
  }
  if (best) return best;
  return inScene ? inScene : inTemplates;
}

// Ends the load, however many steps ran before it. Fields are filled only now, when all objects
// that could be built are in byName_, and each lookup starts from the behaviour's own object. The
// scene is moved out, so this can be called only once for a builder.
std::unique_ptr<Scene> SceneBuilder::finish() {
  // Templates add their children to the work while it runs, so the budget, which is fixed before
  // the loop, has a wide margin over the present total.
  buildObjects(static_cast<int>(total_ + 1000000));
  for (auto& [b, fields] : fieldData_) {
    GameObject* owner = &b->obj();
    LoadFields lf(
        fields, [this, owner](const std::string& n) { return lookup(n, owner); }, *b, broken_);
    b->describe(lf);
    lf.unknownKeys();
  }
  fieldData_.clear();
  return std::move(scene_);
}

// Expects a scene from finish(), with the references of its behaviours filled. The awake() calls
// come first, so a clip, a playOnAwake flag or a slider value that they set is in place when
// sounds, particles and videos start and the sliders are laid out.
void SceneBuilder::awakeAll(Scene& scene) {
  for (Behaviour* b : scene.behaviours(false)) b->awake();
  scene.each(
      [](GameObject& o) {
        if (auto* a = o.get<AudioPlayer>(); a && a->playOnAwake) a->play();
        if (auto* p = o.get<ParticleEffect>(); p && p->playOnAwake) p->play();
        if (auto* v = o.get<VideoPlayer>(); v && v->playOnAwake) v->play();
        if (auto* s = o.get<Slider>()) s->layout();
      },
      true);
}

}  // namespace dl
