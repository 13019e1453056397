/*
 * Recycles destroyed object trees, one shelf per template, keyed by the template's address. mark()
 * stamps a new copy with its originals and a tree number; when it goes down, claim() checks its
 * shape, resets it and shelves it, and retire() then makes the scene's pointer let go. revive()
 * checks and resets a shelved copy again, then restores it under a new tree number while the scene
 * copies and wakes it. Shelved trees are held by raw pointers, so whatever leaves a shelf must be
 * handed to the scene or freed.
 */
#include "platform/core/ObjectPool.h"

#include <typeinfo>

#include "platform/core/KeptLists.h"
#include "platform/core/Scene.h"

namespace dl {

// The pointer lasts only until shelves_ next grows, hence the fresh back() after each push_back.
ObjectPool::Shelf* ObjectPool::shelf(const GameObject& tmpl) {
  for (Shelf& s : shelves_)
    if (s.tmpl == &tmpl) return &s;
  return nullptr;
}

size_t ObjectPool::kept(const GameObject& tmpl) const {
  for (const Shelf& s : shelves_)
    if (s.tmpl == &tmpl) return s.free.size();
  return 0;
}

void ObjectPool::mark(const GameObject& tmpl, const CopyMap& made) {
  Shelf* s = shelf(tmpl);
  if (!s) {
    shelves_.push_back({&tmpl, true, {}});
    s = &shelves_.back();
  }
  // Unstamped objects are passed over by claim(), so a template that failed a reset costs nothing
  // more.
  if (!s->keep) return;
  const uint64_t tree = ++trees_;
  for (auto [original, copy] : made) {
    copy->pooledFrom_ = original;
    copy->poolTree_ = tree;
  }
}

// Walks both child lists in template order, with j moving only on a match. For template children
// A, B, C and a copy holding A, C, j goes to 1, B is passed over if it is a leaf, and C brings j
// to 2, the copy's size. An added or reordered child leaves j short.
bool ObjectPool::fits(const GameObject& copy, const GameObject& tmpl, uint64_t tree, const Scene& scene) {
  if (copy.pooledFrom_ != &tmpl || copy.poolTree_ != tree || copy.scene_ != &scene) return false;
  const auto& mine = copy.components();
  const auto& theirs = tmpl.components();
  if (mine.size() != theirs.size()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (typeid(*mine[i]) != typeid(*theirs[i])) return false;
  size_t j = 0;
  for (const GameObject* t : tmpl.children()) {
    if (j < copy.children_.size() && copy.children_[j]->pooledFrom_ == t) {
      if (!fits(*copy.children_[j++], *t, tree, scene)) return false;
    } else if (!t->children().empty()) {
      return false;  // only a leaf is put back
    }
  }
  return j == copy.children_.size();
}

bool ObjectPool::reset(GameObject& copy, const GameObject& tmpl) {
  const auto& mine = copy.components();
  const auto& theirs = tmpl.components();
  // Indexes both lists together, so fits() must have passed first.
  for (size_t i = 0; i < mine.size(); ++i)
    if (!mine[i]->assign(*theirs[i])) return false;
  size_t j = 0;
  for (const GameObject* t : tmpl.children())
    if (j < copy.children_.size() && copy.children_[j]->pooledFrom_ == t && !reset(*copy.children_[j++], *t))
      return false;
  return true;
}

// Marks the whole subtree, because retire() is asked about each object separately.
void ObjectPool::take(GameObject& o) {
  o.claimed_ = true;
  for (GameObject* c : o.children_) take(*c);
}

void ObjectPool::freeTree(GameObject* o) {
  // Children go first, as the list naming them dies with their parent.
  for (GameObject* c : o->children_) freeTree(c);
  delete o;
}

void ObjectPool::clear() {
  for (Shelf& s : shelves_)
    for (GameObject* o : s.free) freeTree(o);
  shelves_.clear();
}

// Reset as it goes, as deleting it would (its sounds stop), and again as it comes back, from the
// template as it is then. A leaf that went on its own is kept for the next copy that lacks it.
void ObjectPool::claim(GameObject& o, const Scene& scene) {
  if (!o.pooledFrom_ || o.claimed_) return;
  const GameObject& tmpl = *o.pooledFrom_;
  Shelf* s = shelf(tmpl);
  if (!s) {
    // mark() shelves only a copy's root, so a part lost on its own gets its shelf here, and only
    // if it is a leaf on both sides.
    if (!o.children_.empty() || !tmpl.children().empty()) return;
    shelves_.push_back({&tmpl, true, {}});
    s = &shelves_.back();
  }
  if (!s->keep || s->free.size() >= kMaxKept || !fits(o, tmpl, o.poolTree_, scene)) return;
  if (!reset(o, tmpl)) {
    // One refusal ends keeping for this template; this copy is left to the scene to delete.
    s->keep = false;
    return;
  }
  o.parent_ = nullptr;  // out of its row already
  take(o);
  // The scene's unique_ptr still holds the object too, until retire() releases it.
  s->free.push_back(&o);
}

void ObjectPool::retire(std::unique_ptr<GameObject>& o) {
  if (!o->claimed_) return;
  o->claimed_ = false;
  static_cast<void>(o.release());  // its kept copy owns it now
}

GameObject& ObjectPool::leaf(const GameObject& tmpl, Scene& scene) {
  if (Shelf* s = shelf(tmpl); s && !s->free.empty()) {
    GameObject* o = s->free.back();
    s->free.pop_back();
    if (fits(*o, tmpl, o->poolTree_, scene) && reset(*o, tmpl)) return *o;
    // Already off the shelf, so a copy that no longer fits is freed here and a new one built.
    freeTree(o);
  }
  auto* o = new GameObject(tmpl.name, &scene);
  o->components_.reserve(tmpl.components().size());
  for (auto& c : tmpl.components()) o->addComponent(c->clone());
  return *o;
}

// Settled while the copy belongs to no row, so the scene's kept lists take it whole as it joins.
void ObjectPool::restore(GameObject& copy, const GameObject& tmpl, Scene& scene, uint64_t tree, CopyMap& map) {
  // A cell still held by an old handle stays null for it.
  if (copy.cell_.use_count() == 1) *copy.cell_ = &copy;
  else copy.cell_ = GameObject::newCell(&copy);
  copy.name = tmpl.name;
  copy.moved();
  Scene::copyState(tmpl, copy);
  copy.pooledFrom_ = &tmpl;
  copy.poolTree_ = tree;
  const auto& mine = copy.components();
  for (size_t i = 0; i < mine.size(); ++i) KeptLists::setResting(*mine[i], tmpl.components()[i]->restsAsCopy());
  // Parent before children, in both the scene's list and the map.
  scene.owned_.emplace_back(&copy);
  map.emplace_back(&tmpl, &copy);
  size_t j = 0;
  for (const GameObject* t : tmpl.children()) {
    GameObject* c = j < copy.children_.size() && copy.children_[j]->pooledFrom_ == t ? copy.children_[j] : nullptr;
    if (!c) {
      c = &leaf(*t, scene);
      // Inserting at j keeps the copy's children in step with the template's, so later siblings
      // still match.
      copy.children_.insert(copy.children_.begin() + static_cast<std::ptrdiff_t>(j), c);
      c->parent_ = &copy;
      c->moved();
      KeptLists::joined(*c);
    }
    restore(*c, *t, scene, tree, map);
    ++j;
  }
}

GameObject* ObjectPool::revive(const GameObject& tmpl, Scene& scene) {
  Shelf* s = shelf(tmpl);
  if (!s || s->free.empty()) return nullptr;
  GameObject* o = s->free.back();
  s->free.pop_back();
  if (!fits(*o, tmpl, o->poolTree_, scene) || !reset(*o, tmpl)) {
    freeTree(o);
    return nullptr;
  }
  return &scene.copyAndWake([&](CopyMap& map) -> GameObject& {
    // With a new number, a part still stamped from an earlier life cannot pass fits() as belonging
    // to this one.
    restore(*o, tmpl, scene, ++trees_, map);
    scene.touch();
    scene.roots_.push_back(o);
    o->rooted_ = true;
    KeptLists::joined(*o);
    return *o;
  });
}

}  // namespace dl
