/*
 * Keeps a tree of objects with transforms, activity and components. World positions come from
 * walking the parent chain and are cached against a global change counter, which chainChanged
 * compares on each read. Changes to parents, activity and components go through KeptLists, whose
 * subtree counts and flat lists must stay in step with the tree, so the order of calls around each
 * change matters.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include "platform/core/StdShims.h"

#include "platform/core/KeptLists.h"
#include "platform/core/Scene.h"

namespace dl {

namespace {
// Stamps of transform changes, each newer than every one before.
uint64_t g_changes = 0;

// Bit for bit, so that a kept result is exactly what working it out again would give.
bool same(Vec2 a, Vec2 b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

GameObject::GameObject(std::string n, Scene* scene)
    : name(std::move(n)), scene_(scene), changed_(++g_changes), cell_(newCell(this)) {
  seen_ = {localPos, localScale, zoom, zoomPivot, localRot};
}

// A new parent can alter the world position while the local values stay equal, so the comparison
// in chainChanged would miss it; a fresh stamp forces placed() to work it out again.
void GameObject::moved() { changed_ = ++g_changes; }

// The transform fields are public and written directly, so a change is found only by comparing
// them with the last seen values. The result is the newest stamp from here to the root. Stamps
// start at 1, so an initial placedAt_ of 0 never matches.
uint64_t GameObject::chainChanged() const {
  uint64_t newest = 0;
  for (const GameObject* o = this; o; o = o->parent_) {
    Seen& s = o->seen_;
    if (!same(s.pos, o->localPos) || !same(s.rot, o->localRot) || !same(s.scale, o->localScale) ||
        !same(s.zoom, o->zoom) || !same(s.pivot, o->zoomPivot)) {
      s = {o->localPos, o->localScale, o->zoom, o->zoomPivot, o->localRot};
      o->changed_ = ++g_changes;
    }
    newest = std::max(newest, o->changed_);
  }
  return newest;
}

// Handles share this cell and may outlive the object; clearing it makes them return null.
GameObject::~GameObject() { *cell_ = nullptr; }

Vec2 GameObject::toWorld(Vec2 local) const {
  const GameObject* o = this;
  Vec2 p = local;
  while (o) {
    // Scale, rotate, shift, then zoom: with scale 2, rotation 90 and localPos (5, 0), local (1, 0)
    // becomes (2, 0), (0, 2), then (5, 2).
    p = o->zoomed(rotate(Vec2(p.x * o->localScale.x, p.y * o->localScale.y), o->localRot) + o->localPos);
    o = o->parent_;
  }
  return p;
}

Vec2 GameObject::unzoomed(Vec2 p) const {
  // A zero zoom squeezes the axis onto the pivot and has no inverse, so the pivot is returned.
  // With pivot 10 and zoom 2, 14 goes back to 12.
  return {zoom.x != 0 ? zoomPivot.x + (p.x - zoomPivot.x) / zoom.x : zoomPivot.x,
          zoom.y != 0 ? zoomPivot.y + (p.y - zoomPivot.y) / zoom.y : zoomPivot.y};
}

// Route points and other still objects are asked for their place by every unit every frame.
Vec2 GameObject::placed() const {
  const uint64_t at = chainChanged();
  if (at != placedAt_) {
    placed_ = parent_->toWorld(zoomed(localPos));
    placedAt_ = at;
  }
  return placed_;
}

Vec2 GameObject::toLocal(Vec2 world) const {
  // Undoes toWorld in reverse, from the root down; an axis with zero scale gives 0.
  Vec2 p = unzoomed(parent_ ? parent_->toLocal(world) : world);
  p = rotate(p - localPos, -localRot);
  return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

void GameObject::setPosition(Vec2 world) { localPos = unzoomed(parent_ ? parent_->toLocal(world) : world); }

void GameObject::setRotation(float worldDegrees) {
  localRot = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec2 GameObject::lossyScale() const {
  Vec2 s(localScale.x * zoom.x, localScale.y * zoom.y);
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = Vec2(s.x * o->localScale.x * o->zoom.x, s.y * o->localScale.y * o->zoom.y);
  return s;
}

float GameObject::groupAlpha() const {
  float a = alpha;
  for (const GameObject* o = parent_; o; o = o->parent_) a *= o->alpha;
  return a;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  // A parent inside its own subtree would make a loop that no walk leaves.
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
  if (scene_) scene_->touch();
  // Read the world place while the old chain still stands.
  Vec2 world = position();
  float worldRot = rotation();
  // Must run before leaveRow, as it finds the entries through the old parent and row; joined
  // likewise needs the new ones in place.
  KeptLists::leaving(*this);
  leaveRow();
  parent_ = parent;
  moved();
  if (parent_) {
    parent_->children_.push_back(this);
    ui = parent_->ui;
  } else if (scene_) {
    scene_->roots_.push_back(this);
    rooted_ = true;
  }
  KeptLists::joined(*this);
  if (keepWorld) {
    setPosition(world);
    setRotation(worldRot);
  }
}

// Out of its parent's children, or of its scene's roots.
void GameObject::leaveRow() {
  // A newly made object is in no row yet.
  if (!parent_ && !rooted_) return;
  if (parent_) std::erase(parent_->children_, this);
  else std::erase(scene_->roots_, this);
  rooted_ = false;
}

GameObject* GameObject::child(const std::string& n) const {
  for (auto* c : children_)
    if (c->name == n) return c;
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name;
  for (const GameObject* q = parent_; q; q = q->parent_) p = q->name + "/" + p;
  return p;
}

GameObject* GameObject::findInChildren(const std::string& n) const {
  for (auto* c : children_) {
    if (c->name == n) return c;
    if (auto* f = c->findInChildren(n)) return f;
  }
  return nullptr;
}

bool GameObject::isDescendantOf(const GameObject* other) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

void GameObject::setActive(bool on) {
  if (on == active_) return;
  if (scene_) scene_->touch();
  // This also flips active_, because entries must be located while the object still counts as on.
  KeptLists::setActive(*this, on);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  if (scene_) scene_->touch();
  c->owner_ = this;
  components_.push_back(std::move(c));
  // Comes after the push, since added takes the component to be the last one when it works out its
  // list position.
  KeptLists::added(*this, *components_.back());
  return *components_.back();
}

}  // namespace dl
