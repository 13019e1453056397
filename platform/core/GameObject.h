#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SmallBlocks.h"

namespace dl {

class Scene;
class GameObject;

// A weak reference that turns null once its object is destroyed; game code keeps these, not raw
// pointers, for anything that may die before it does (enemies, bullets).
class ObjHandle {
 public:
  ObjHandle() = default;
  explicit ObjHandle(std::shared_ptr<GameObject*> cell) : cell_(std::move(cell)) {}
  GameObject* get() const { return cell_ ? *cell_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::shared_ptr<GameObject*> cell_;
};

// An object's children, in sibling order.
using ObjRow = std::vector<GameObject*, SmallBlockAllocator<GameObject*>>;
using ComponentList = std::vector<std::unique_ptr<Component>, SmallBlockAllocator<std::unique_ptr<Component>>>;

class GameObject : public FromSmallBlocks<GameObject> {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  // Screen-space objects (the canvas and everything under it) are laid out in logical pixels;
  // world objects in world units seen through the camera.
  bool ui = false;

  // Transform, local to the parent.
  Vec2 localPos;
  float localRot = 0;  // degrees, counter-clockwise
  Vec2 localScale{1, 1};
  float alpha = 1;  // multiplies the alpha of everything drawn at and below this object
  // A stretch about a fixed point of the parent's space, applied after the object's own transform,
  // so that animators and behaviours keep moving localPos and localScale as authored (the UI scale).
  Vec2 zoom{1, 1};
  Vec2 zoomPivot;

  // A root's place is its own; below one, what its chain makes of it (kept while the chain is still).
  Vec2 position() const { return parent_ ? placed() : zoomed(localPos); }
  void setPosition(Vec2 world);
  float rotation() const { return parent_ ? parent_->rotation() + localRot : localRot; }
  void setRotation(float worldDegrees);
  Vec2 lossyScale() const;
  float groupAlpha() const;
  Vec2 toWorld(Vec2 local) const;
  Vec2 toLocal(Vec2 world) const;

  GameObject* parent() const { return parent_; }
  const ObjRow& children() const { return children_; }
  void setParent(GameObject* parent, bool keepWorld = true);
  GameObject* child(const std::string& name) const;
  GameObject* findInChildren(const std::string& name) const;  // depth first, self excluded
  bool isDescendantOf(const GameObject* other) const;
  // Names from the root down, "Canvas/panel/start", for messages.
  std::string path() const;

  bool activeSelf() const { return active_; }
  void setActive(bool on);
  bool activeInHierarchy() const;

  Component& addComponent(std::unique_ptr<Component> c);
  template <class T>
  T& add() {
    return static_cast<T&>(addComponent(std::make_unique<T>()));
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  std::vector<Behaviour*> behaviours() const {
    std::vector<Behaviour*> out;
    for (auto& c : components_)
      if (Behaviour* b = c->asBehaviour()) out.push_back(b);
    return out;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  const ComponentList& components() const { return components_; }

  Scene* scene() const { return scene_; }
  ObjHandle handle() const { return ObjHandle(cell_); }
  bool destroyed() const { return *cell_ == nullptr; }

 private:
  friend class Scene;
  friend class ObjectPool;
  friend class KeptLists;
  void markDestroyed() { *cell_ = nullptr; }
  void leaveRow();
  // A new parent: what was worked out from the old chain no longer holds.
  void moved();
  uint64_t chainChanged() const;
  Vec2 zoomed(Vec2 p) const {
    return {zoomPivot.x + (p.x - zoomPivot.x) * zoom.x, zoomPivot.y + (p.y - zoomPivot.y) * zoom.y};
  }
  Vec2 unzoomed(Vec2 p) const;
  Vec2 placed() const;

  Scene* scene_;
  GameObject* parent_ = nullptr;
  ObjRow children_;
  ComponentList components_;
  bool active_ = true;
  bool rooted_ = false;  // one of its scene's roots
  // Behaviours and steppers of this subtree that a walk reaches while it is on (KeptLists).
  uint32_t kept_[2] = {0, 0};
  // The local transform as last seen and when it last changed, and the world position last worked
  // out with the newest change along its chain then: a still chain gives it back at once.
  struct Seen {
    Vec2 pos, scale, zoom, pivot;
    float rot = 0;
  };
  mutable Seen seen_;
  mutable uint64_t changed_ = 0;
  mutable Vec2 placed_;
  mutable uint64_t placedAt_ = 0;
  std::shared_ptr<GameObject*> cell_;
  static std::shared_ptr<GameObject*> newCell(GameObject* o) {
    return std::allocate_shared<GameObject*>(SmallBlockAllocator<GameObject*>(), o);
  }
  // Of a copy its scene may reuse: the template object it copies, the copy it is part of, and
  // whether the pool has taken it as it goes down.
  const GameObject* pooledFrom_ = nullptr;
  uint64_t poolTree_ = 0;
  bool claimed_ = false;
};

// A handle that also remembers one component of the object.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* c) : ptr_(c), obj_(c ? c->obj().handle() : ObjHandle()) {}  // NOLINT: implicit by design
  T* get() const { return obj_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  ObjHandle obj_;
};

}  // namespace dl
