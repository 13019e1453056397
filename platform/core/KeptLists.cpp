#include "platform/core/KeptLists.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace dl {

bool KeptLists::counts(Kind k, const Component& c) {
  return k == kBehaviours ? const_cast<Component&>(c).asBehaviour() != nullptr : c.steps() && !c.resting_;
}

uint32_t KeptLists::own(const GameObject& o, Kind k) {
  uint32_t n = 0;
  for (auto& c : o.components_) n += counts(k, *c);
  return n;
}

uint32_t KeptLists::ownBefore(const GameObject& o, const Component& c, Kind k) {
  uint32_t n = 0;
  for (auto& d : o.components_) {
    if (d.get() == &c) break;
    n += counts(k, *d);
  }
  return n;
}

// What the object's subtree gives to a walk: nothing while it is off.
uint32_t KeptLists::given(const GameObject& o, Kind k) { return o.active_ ? o.kept_[k] : 0; }

// A change of what an object gives reaches each ancestor's count, up to the first that is off.
void KeptLists::carry(GameObject* from, Kind k, int64_t delta) {
  for (GameObject* p = from; p; p = p->parent_) {
    p->kept_[k] = static_cast<uint32_t>(p->kept_[k] + delta);
    if (!p->active_) return;
  }
}

// The lists that hold the object's entries while it is on: those of the scene whose root it hangs
// under, when every ancestor is on and the lists are built.
KeptLists* KeptLists::holding(const GameObject& o) {
  const GameObject* top = &o;
  for (const GameObject* p = o.parent_; p; p = p->parent_) {
    if (!p->active_) return nullptr;
    top = p;
  }
  if (!top->rooted_ || !top->scene_) return nullptr;
  KeptLists& l = top->scene_->lists_;
  return l.built_ ? &l : nullptr;
}

void KeptLists::gather(const GameObject& o, Kind k, std::vector<Component*>& out) {
  if (!o.active_) return;
  for (auto& c : o.components_)
    if (counts(k, *c)) out.push_back(c.get());
  for (const GameObject* ch : o.children_) gather(*ch, k, out);
}

// Where the object's first entry lies. Its entries are in its ancestors' counts already, and
// `coming` of them not yet in the list.
size_t KeptLists::firstOf(const GameObject& o, Kind k, size_t coming) const {
  if (!o.parent_) return before(scene_.roots_, o, lists_[k].size() + coming, k);
  const GameObject& p = *o.parent_;
  const uint32_t mine = own(p, k);
  return firstOf(p, k, coming) + mine + before(p.children_, o, p.kept_[k] - mine, k);
}

// The entries of the objects ahead of `o` in its row, counted from whichever end is nearer, as new
// objects join at the end of a long row of roots.
template <class Row>
size_t KeptLists::before(const Row& row, const GameObject& o, size_t total, Kind k) const {
  size_t front = 0, back = 0, lo = 0, hi = row.size();
  while (lo < hi) {
    if (row[lo] == &o) return front;
    front += given(*row[lo++], k);
    if (lo >= hi) break;
    if (row[--hi] == &o) return total - back - given(o, k);
    back += given(*row[hi], k);
  }
  return front;
}

void KeptLists::insert(Kind k, size_t at, const std::vector<Component*>& items) {
  auto& l = lists_[k];
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
  if (k == kSteppers && stepping_ && at < cursor_) cursor_ += items.size();
}

void KeptLists::erase(Kind k, size_t at, size_t n) {
  auto& l = lists_[k];
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(at), l.begin() + static_cast<std::ptrdiff_t>(at + n));
  if (k != kSteppers || !stepping_) return;
  if (at + n <= cursor_) cursor_ -= n;
  else if (at < cursor_) cursor_ = at;  // the one being stepped went: go on after what went
}

void KeptLists::added(GameObject& o, Component& c) {
  for (Kind k : {kBehaviours, kSteppers}) {
    if (!counts(k, c)) continue;
    ++o.kept_[k];
    if (!o.active_) continue;
    carry(o.parent_, k, 1);
    if (KeptLists* l = holding(o)) {
      l->scratch_.assign(1, &c);
      l->insert(k, l->firstOf(o, k, 1) + own(o, k) - 1, l->scratch_);
    }
  }
}

void KeptLists::setActive(GameObject& o, bool on) {
  if (o.active_ == on) return;
  KeptLists* l = holding(o);
  if (!on) {
    for (Kind k : {kBehaviours, kSteppers})
      if (l && o.kept_[k]) l->erase(k, l->firstOf(o, k, 0), o.kept_[k]);
    o.active_ = false;
    for (Kind k : {kBehaviours, kSteppers}) carry(o.parent_, k, -static_cast<int64_t>(o.kept_[k]));
    return;
  }
  o.active_ = true;
  for (Kind k : {kBehaviours, kSteppers}) {
    if (!o.kept_[k]) continue;
    carry(o.parent_, k, o.kept_[k]);
    if (!l) continue;
    l->scratch_.clear();
    gather(o, k, l->scratch_);
    l->insert(k, l->firstOf(o, k, l->scratch_.size()), l->scratch_);
  }
}

void KeptLists::leaving(GameObject& o) {
  KeptLists* l = o.active_ ? holding(o) : nullptr;
  for (Kind k : {kBehaviours, kSteppers}) {
    const uint32_t n = given(o, k);
    if (!n) continue;
    if (l) l->erase(k, l->firstOf(o, k, 0), n);
    carry(o.parent_, k, -static_cast<int64_t>(n));
  }
}

void KeptLists::joined(GameObject& o) {
  KeptLists* l = o.active_ ? holding(o) : nullptr;
  for (Kind k : {kBehaviours, kSteppers}) {
    const uint32_t n = given(o, k);
    if (!n) continue;
    carry(o.parent_, k, n);
    if (!l) continue;
    l->scratch_.clear();
    gather(o, k, l->scratch_);
    l->insert(k, l->firstOf(o, k, l->scratch_.size()), l->scratch_);
  }
}

void KeptLists::setResting(Component& c, bool rest) {
  if (c.resting_ == rest) return;
  GameObject* o = c.owner_;
  if (!o || !c.steps()) {
    c.resting_ = rest;
    return;
  }
  KeptLists* l = o->active_ ? holding(*o) : nullptr;
  if (rest) {
    if (l) l->erase(kSteppers, l->firstOf(*o, kSteppers, 0) + ownBefore(*o, c, kSteppers), 1);
    c.resting_ = true;
    --o->kept_[kSteppers];
    if (o->active_) carry(o->parent_, kSteppers, -1);
    return;
  }
  c.resting_ = false;
  ++o->kept_[kSteppers];
  if (o->active_) carry(o->parent_, kSteppers, 1);
  if (!l) return;
  l->scratch_.assign(1, &c);
  l->insert(kSteppers, l->firstOf(*o, kSteppers, 1) + ownBefore(*o, c, kSteppers), l->scratch_);
}

void KeptLists::clear() {
  built_ = false;
  for (auto& l : lists_) l.clear();
}

void KeptLists::build() {
  for (Kind k : {kBehaviours, kSteppers}) {
    lists_[k].clear();
    for (const GameObject* r : scene_.roots_) gather(*r, k, lists_[k]);
  }
  built_ = true;
}

const std::vector<Component*>& KeptLists::list(Kind k) {
  if (!built_) build();
  return lists_[k];
}

void KeptLists::stepAll(float dt) {
  const std::vector<Component*>& l = list(kSteppers);
  const bool nested = std::exchange(stepping_, true);
  const size_t resume = cursor_;
  for (cursor_ = 0; cursor_ < l.size();) l[cursor_++]->step(dt);
  cursor_ = resume;
  stepping_ = nested;
}

bool KeptLists::matchesWalk() const {
  std::vector<Component*> fresh;
  for (Kind k : {kBehaviours, kSteppers}) {
    for (auto& o : scene_.owned_) {
      uint32_t n = own(*o, k);
      for (const GameObject* ch : o->children_) n += given(*ch, k);
      if (n != o->kept_[k]) return false;
    }
    fresh.clear();
    for (const GameObject* r : scene_.roots_) gather(*r, k, fresh);
    if (built_ && fresh != lists_[k]) return false;
  }
  return true;
}

}  // namespace dl
