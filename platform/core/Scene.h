#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/KeptLists.h"
#include "platform/core/ObjectPool.h"

namespace dl {

class Behaviour;
class Camera;

// One loaded scene: it owns its objects. Templates hang under a hidden inactive root so that
// they are never drawn or stepped, only copied.
class Scene {
 public:
  Scene(int id, std::string name);
  ~Scene();

  int id() const { return id_; }
  const std::string& name() const { return name_; }

  GameObject& create(const std::string& name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject& templates() { return *templates_; }
  // Deep copy of an object (a template or a live one) under `parent` (none: a root).
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  // A root copy of a template that, once destroyed, may be made new again for the next copy of
  // that template instead of freed (shots, hit effects); either way it is what a fresh copy is.
  GameObject& instantiatePooled(const GameObject& tmpl);
  const ObjectPool& pool() const { return pool_; }
  // Marks the object and its subtree for removal at the end of the frame (after `delay` seconds).
  void destroy(GameObject* o, float delay = 0);
  // Removes what is due; `now` is the engine clock.
  void collect(double now);
  void destroyAll();
  // Moves a root object in from another scene (objects that survive scene switches).
  void adopt(std::vector<std::unique_ptr<GameObject>> tree);
  // Takes a root and its subtree out of this scene, root first.
  std::vector<std::unique_ptr<GameObject>> release(GameObject* root);

  // Depth-first in sibling order, templates excluded.
  void each(const std::function<void(GameObject&)>& fn, bool activeOnly) const;
  // The same walk without a std::function, for the per-frame passes over every object.
  template <class F>
  void visit(F&& fn, bool activeOnly) const {
    for (size_t i = 0; i < roots_.size(); ++i) visitFrom(*roots_[i], fn, activeOnly);
  }
  GameObject* find(const std::string& name, bool activeOnly) const;
  GameObject* findTemplate(const std::string& name) const;
  std::vector<Behaviour*> behaviours(bool activeOnly) const;
  // The same list appended to one the caller keeps, so a frame's pass needs no fresh buffer.
  void appendBehaviours(std::vector<Behaviour*>& out, bool activeOnly) const;
  Behaviour* firstBehaviour(const std::string& cls) const;
  // The first active camera in walk order; kept until the tree changes, as toScreen asks for it
  // at every corner of every quad.
  Camera* camera() const;
  // Objects came, went, moved, turned on or off, or gained a component.
  void touch() {
    ++generation_;
    ++changes_;
  }
  // Changes of that kind in any scene so far.
  static unsigned long treeChanges() { return changes_; }
  // The behaviours and the stepping components of the active objects, in walk order, kept.
  KeptLists& lists() { return lists_; }
  size_t objectCount() const { return owned_.size(); }

 private:
  friend class ObjectPool;
  friend class GameObject;
  friend class KeptLists;
  template <class F>
  static void visitFrom(GameObject& o, F& fn, bool activeOnly) {
    if (activeOnly && !o.activeSelf()) return;
    fn(o);
    // Index loop: the callback may create children.
    for (size_t i = 0; i < o.children().size(); ++i) visitFrom(*o.children()[i], fn, activeOnly);
  }
  // An object's own state, as a copy takes it: the transform, the UI flag, being active.
  static void copyState(const GameObject& src, GameObject& o);
  // Each original of a copied tree beside its copy; sorted by original once the tree is made.
  using CopyMap = std::vector<std::pair<const GameObject*, GameObject*>>;
  GameObject& copyTree(const GameObject& src, GameObject* parent, CopyMap& map);
  struct CopyBuffers;
  // Makes a copy with `make(map)`, which lists each original beside its copy and returns the
  // copy's root, then points the copy's references into itself at its own objects and wakes its
  // behaviours.
  template <class Make>
  GameObject& copyAndWake(Make make);
  void wake(GameObject& root, CopyBuffers& b);
  void eachFrom(GameObject& o, const std::function<void(GameObject&)>& fn, bool activeOnly) const;
  void removeOwned(GameObject* o);
  // Ends, unlinks and frees (or keeps for reuse) the objects that are due.
  void takeDown(const std::vector<GameObject*>& due);

  int id_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;
  GameObject* templates_ = nullptr;
  struct Pending {
    ObjHandle obj;
    double due;
  };
  std::vector<Pending> pending_;
  std::vector<GameObject*> dueBuffer_, downBuffer_;
  // What copying a template needs, kept between copies so that a copy allocates only its objects.
  struct CopyBuffers {
    CopyMap map;
    std::vector<Behaviour*> made;
    std::vector<GameObject*> refs, current;
  };
  CopyBuffers copyBuffers_;
  ObjectPool pool_;
  double lastCollect_ = 0;
  unsigned long generation_ = 1;
  static inline unsigned long changes_ = 0;
  mutable unsigned long cameraGeneration_ = 0;
  mutable Camera* camera_ = nullptr;
  KeptLists lists_{*this};
};

template <class Make>
GameObject& Scene::copyAndWake(Make make) {
  // A copy made while this one wakes takes buffers of its own.
  CopyBuffers b;
  std::swap(b, copyBuffers_);
  b.map.clear();
  b.made.clear();
  GameObject& root = make(b.map);
  wake(root, b);
  std::swap(b, copyBuffers_);
  return root;
}

}  // namespace dl
