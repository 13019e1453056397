/*
 * Builds, copies, searches and takes down the object tree of one scene. owned_ holds the objects,
 * while roots_ and the child lists are plain pointers into it, so an object is unlinked before it
 * is freed. Copying runs in two steps: copyTree clones and records original and copy pairs, then
 * wake redirects references and calls awake. Removal is also split: destroy queues a handle,
 * collect picks what is due and takeDown ends it. Changes to the tree call touch, which outdates
 * the cached camera.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"

namespace dl {

namespace {
// Points references that lie inside a copied subtree at the copies; reads no data.
class Remap : public Fields {
 public:
  Remap(const std::vector<std::pair<const GameObject*, GameObject*>>& m, ObjList& out, ObjList& current)
      : map_(m), out_(out), current_(current) {
    lend(current_);
  }
  ~Remap() override { lend(current_); }
  Remap(const Remap&) = delete;
  Remap& operator=(const Remap&) = delete;
  // Works on one reference field as a list. With A copied to A2 and X outside the copied tree, [A,
  // X] becomes [A2, X]; a field with nothing inside the tree is left unset.
  void refs(const char*, bool, const ObjList& cur, const std::function<void(const ObjList&)>& set) override {
    if (std::none_of(cur.begin(), cur.end(), [&](GameObject* o) { return copyOf(o); })) return;
    out_.clear();
    for (GameObject* o : cur) {
      GameObject* c = copyOf(o);
      out_.push_back(c ? c : o);
    }
    set(out_);
  }
  void data(const char*, const nlohmann::json&, const std::function<void(const nlohmann::json&)>&) override {}
  bool readsData() const override { return false; }

 private:
  GameObject* copyOf(const GameObject* o) const {
    // The binary search needs map_ sorted by original, which wake does before it builds the Remap.
    auto it =
        std::lower_bound(map_.begin(), map_.end(), o, [](const auto& p, const GameObject* k) { return p.first < k; });
    return it != map_.end() && it->first == o ? it->second : nullptr;
  }
  const std::vector<std::pair<const GameObject*, GameObject*>>& map_;
  ObjList& out_;
  ObjList& current_;
};
}  // namespace

Scene::Scene(int id, std::string name) : id_(id), name_(std::move(name)) {
  // This root goes into owned_ but not into roots_, which is what keeps templates out of the walks
  // that start at roots_.
  owned_.push_back(std::make_unique<GameObject>("Templates", this));
  templates_ = owned_.back().get();
  templates_->setActive(false);
}

// Ends the objects here, while the scene's members still exist for the onDestroy calls to use.
Scene::~Scene() { destroyAll(); }

// The returned reference stays good when owned_ grows, since the vector moves only the owning
// pointers. A child takes over its parent's ui flag at this point; later changes to the parent's
// flag are not followed here.
GameObject& Scene::create(const std::string& name, GameObject* parent) {
  touch();
  owned_.push_back(std::make_unique<GameObject>(name, this));
  GameObject* o = owned_.back().get();
  if (parent) {
    o->parent_ = parent;
    o->ui = parent->ui;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
    o->rooted_ = true;
  }
  return *o;
}

// Parents are made before their children, so each copy can be linked on creation. Until wake has
// run, references in the cloned components have not been redirected to the copies.
GameObject& Scene::copyTree(const GameObject& src, GameObject* parent, CopyMap& map) {
  GameObject& o = create(src.name, parent);
  copyState(src, o);
  o.components_.reserve(src.components().size());
  o.children_.reserve(src.children().size());
  for (auto& c : src.components()) o.addComponent(c->clone());
  map.emplace_back(&src, &o);
  for (GameObject* ch : src.children()) copyTree(*ch, &o, map);
  return o;
}

void Scene::copyState(const GameObject& src, GameObject& o) {
  // Overrides the flag that create took from the new parent.
  o.ui = src.ui;
  o.localPos = src.localPos;
  o.localRot = src.localRot;
  o.localScale = src.localScale;
  o.zoom = src.zoom;
  o.zoomPivot = src.zoomPivot;
  o.alpha = src.alpha;
  o.setActive(src.activeSelf());
}

// The move under an inner parent happens inside the callback, before wake, so awake already sees
// the copy at its final place.
GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
  return copyAndWake([&](CopyMap& map) -> GameObject& {
    // A copy placed inside its own original would be copied into while it is read, for ever: it
    // is made apart and moved in once whole, its own look kept.
    const bool inside = parent && (parent == &original || parent->isDescendantOf(&original));
    GameObject& root = copyTree(original, inside ? nullptr : parent, map);
    if (inside) {
      const bool ui = root.ui;
      root.setParent(parent, false);
      root.ui = ui;
    }
    return root;
  });
}

// Redirects the references of every behaviour in the copy before the first awake runs, so an awake
// that reaches a sibling finds it pointing into the copy too. Inactive objects are included.
void Scene::wake(GameObject& root, CopyBuffers& b) {
  std::sort(b.map.begin(), b.map.end());
  Remap remap(b.map, b.refs, b.current);
  eachFrom(
      root,
      [&](GameObject& o) {
        for (auto& c : o.components())
          if (Behaviour* beh = c->asBehaviour()) {
            // A clone of a live behaviour must count as not yet started, whatever the original's
            // state was.
            beh->started_ = false;
            beh->describe(remap);
            b.made.push_back(beh);
          }
      },
      false);
  for (auto* beh : b.made) beh->awake();
}

GameObject& Scene::instantiatePooled(const GameObject& tmpl) {
  if (GameObject* o = pool_.revive(tmpl, *this)) return *o;
  GameObject& o = instantiate(tmpl);
  // copyAndWake puts its buffers back last, so this map is the one of the copy just made, even if
  // an awake made further copies. Another copy between these two lines would replace it.
  pool_.mark(tmpl, copyBuffers_.map);
  return o;
}

// Stores a handle and not a pointer, so an object freed before its time is simply dropped by
// collect. Queueing an object twice is allowed: takeDown skips it the second time.
void Scene::destroy(GameObject* o, float delay) {
  if (!o || o->destroyed()) return;
  pending_.push_back({o->handle(), Engine::get().time() + delay});
}

void Scene::collect(double now) {
  // The list of the last collect lends its buffer; a collect started while one runs gets its own.
  std::vector<GameObject*> due;
  due.swap(dueBuffer_);
  due.clear();
  std::erase_if(pending_, [&](const Pending& p) {
    GameObject* o = p.obj.get();
    if (!o) return true;
    // Kept across scene loads since: the scene that owns it now takes it down.
    if (o->scene_ != this) {
      // This appends to another scene's list, never to the one being filtered, because the owner
      // was just found to differ. The due time is kept.
      o->scene_->pending_.push_back(p);
      return true;
    }
    // The small margin absorbs rounding in the clock sums: an entry due at 2.0 is already taken at
    // 1.9999999995.
    if (p.due > now + 1e-9) return false;
    due.push_back(o);
    return true;
  });
  if (!due.empty()) takeDown(due);
  dueBuffer_.swap(due);
}

// For each due object the whole subtree gets onDestroy first, while it is still linked and
// unmarked; only then is it unlinked and marked. Freeing waits until all due objects have been
// through this.
void Scene::takeDown(const std::vector<GameObject*>& due) {
  touch();
  // What went down whole, for the pool to look at once every end has run: an end may still copy.
  std::vector<GameObject*> down;
  down.swap(downBuffer_);
  down.clear();
  for (GameObject* o : due) {
    // Taken down already in this pass, either as part of a due ancestor or through a second
    // request for the same object.
    if (o->destroyed()) continue;
    eachFrom(
        *o,
        [](GameObject& g) {
          for (auto& c : g.components())
            if (Behaviour* b = c->asBehaviour()) b->onDestroy();
        },
        false);
    KeptLists::leaving(*o);
    o->leaveRow();
    eachFrom(
        *o, [](GameObject& g) { g.markDestroyed(); }, false);
    down.push_back(o);
  }
  for (GameObject* o : down) pool_.claim(*o, *this);
  for (auto& g : owned_)
    if (g->destroyed()) pool_.retire(g);
  downBuffer_.swap(down);
  // An entry the pool took over is null by now, hence the null test before the flag is read.
  std::erase_if(owned_, [](const std::unique_ptr<GameObject>& g) { return !g || g->destroyed(); });
}

// Walks owned_ instead of the roots, so templates get onDestroy as well. All ends run before
// anything is marked, and the lists that point at objects are emptied before owned_ frees them.
// Afterwards templates_ is null, so templates() must not be called.
void Scene::destroyAll() {
  touch();
  for (auto& o : owned_)
    if (!o->destroyed())
      for (auto* b : o->behaviours()) b->onDestroy();
  for (auto& o : owned_) o->markDestroyed();
  lists_.clear();
  roots_.clear();
  owned_.clear();
  pending_.clear();
  pool_.clear();
  templates_ = nullptr;
}

// Expects the root at the front, the order in which release returns a tree. Only the root needs
// linking here, as its descendants keep their parent and child links.
void Scene::adopt(std::vector<std::unique_ptr<GameObject>> tree) {
  if (tree.empty()) return;
  touch();
  // No longer a copy the other scene's pool may take back.
  for (auto& o : tree) {
    o->scene_ = this;
    o->pooledFrom_ = nullptr;
    o->poolTree_ = 0;
  }
  GameObject* root = tree.front().get();
  roots_.push_back(root);
  root->rooted_ = true;
  for (auto& o : tree) owned_.push_back(std::move(o));
  KeptLists::joined(*root);
}

// Does not rewrite scene_, which adopt does later. Removal requests still queued here are not
// moved either: collect sees the changed owner and hands them on.
std::vector<std::unique_ptr<GameObject>> Scene::release(GameObject* root) {
  std::vector<std::unique_ptr<GameObject>> out;
  touch();
  KeptLists::leaving(*root);
  root->leaveRow();
  root->parent_ = nullptr;
  root->moved();
  // The members are gathered before owned_ is changed, parents ahead of children, which puts the
  // root first in the result.
  std::vector<GameObject*> members;
  eachFrom(
      *root, [&](GameObject& g) { members.push_back(&g); }, false);
  for (GameObject* m : members) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == m; });
    if (it == owned_.end()) continue;
    out.push_back(std::move(*it));
    owned_.erase(it);
  }
  return out;
}

void Scene::eachFrom(GameObject& o, const std::function<void(GameObject&)>& fn, bool activeOnly) const {
  // An inactive object hides its whole subtree, even children that are active themselves.
  if (activeOnly && !o.activeSelf()) return;
  fn(o);
  // Index loop: the callback may create children.
  for (size_t i = 0; i < o.children().size(); ++i) eachFrom(*o.children()[i], fn, activeOnly);
}

void Scene::each(const std::function<void(GameObject&)>& fn, bool activeOnly) const {
  for (size_t i = 0; i < roots_.size(); ++i) eachFrom(*roots_[i], fn, activeOnly);
}

// Returns the first match in walk order, or null. The walk still visits the remaining objects
// after a match.
GameObject* Scene::find(const std::string& name, bool activeOnly) const {
  GameObject* found = nullptr;
  each(
      [&](GameObject& o) {
        if (!found && o.name == name) found = &o;
      },
      activeOnly);
  return found;
}

GameObject* Scene::findTemplate(const std::string& name) const {
  // Null once destroyAll has run.
  return templates_ ? templates_->findInChildren(name) : nullptr;
}

std::vector<Behaviour*> Scene::behaviours(bool activeOnly) const {
  std::vector<Behaviour*> out;
  appendBehaviours(out, activeOnly);
  return out;
}

void Scene::appendBehaviours(std::vector<Behaviour*>& out, bool activeOnly) const {
  visit(
      [&](GameObject& o) {
        for (auto& c : o.components())
          if (Behaviour* b = c->asBehaviour()) out.push_back(b);
      },
      activeOnly);
}

// Looks at inactive objects too, and returns null when no behaviour is of that kind.
Behaviour* Scene::firstBehaviour(const std::string& cls) const {
  Behaviour* found = nullptr;
  each(
      [&](GameObject& o) {
        if (found) return;
        for (auto* b : o.behaviours())
          if (b->kind() == cls) {
            found = b;
            return;
          }
      },
      false);
  return found;
}

// The result counts as current while the generation it was found in matches. The counters start at
// 0 and 1, so the first call does walk; finding no camera is remembered as well, until the next
// touch.
Camera* Scene::camera() const {
  if (cameraGeneration_ == generation_) return camera_;
  Camera* cam = nullptr;
  visit(
      [&](GameObject& o) {
        if (!cam) cam = o.get<Camera>();
      },
      true);
  camera_ = cam;
  cameraGeneration_ = generation_;
  return cam;
}

}  // namespace dl
