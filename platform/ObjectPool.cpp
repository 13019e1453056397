#include "platform/ObjectPool.h"

#include <typeinfo>

#include "platform/Behaviour.h"
#include "platform/KeptLists.h"
#include "platform/Scene.h"

namespace dl {

namespace {

// Whether a behaviour names the object it sits on: a copy would then name itself, which the
// template-copying remap sets up and a reused copy would not.
class NamesItself : public Fields {
 public:
  explicit NamesItself(const GameObject& self) : self_(self) {}
  bool found = false;
  void refs(const char*, bool, const ObjList& cur, const std::function<void(const ObjList&)>&) override {
    for (const GameObject* o : cur) found |= o == &self_;
  }
  void data(const char*, const nlohmann::json&, const std::function<void(const nlohmann::json&)>&) override {}

 private:
  const GameObject& self_;
};

}  // namespace

// Matched by the template's address. The pointer holds only until shelves_ grows.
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

bool ObjectPool::keepable(const GameObject& tmpl) {
  if (!tmpl.children().empty()) return false;
  NamesItself names(tmpl);
  for (auto& c : tmpl.components())
    if (Behaviour* b = c->asBehaviour()) b->describe(names);
  return !names.found;
}

void ObjectPool::mark(GameObject& copy, const GameObject& tmpl) {
  Shelf* s = shelf(tmpl);
  if (!s) {
    shelves_.push_back({&tmpl, keepable(tmpl), {}});
    s = &shelves_.back();
  }
  if (s->keep) copy.pooledFrom_ = &tmpl;
}

bool ObjectPool::reset(GameObject& o, const GameObject& tmpl) {
  const auto& mine = o.components();
  const auto& theirs = tmpl.components();
  if (mine.size() != theirs.size()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (typeid(*mine[i]) != typeid(*theirs[i]) || !mine[i]->assign(*theirs[i])) return false;
  return true;
}

// Reset as it leaves, as deleting it would (its sounds stop), and again as it comes back, from
// the template as it is then.
void ObjectPool::retire(std::unique_ptr<GameObject>& o) {
  if (!o->pooledFrom_ || o->parent_ || !o->children_.empty()) return;
  Shelf* s = shelf(*o->pooledFrom_);
  if (!s || !s->keep || s->free.size() >= kMaxKept) return;
  if (!reset(*o, *s->tmpl)) {
    s->keep = false;
    return;
  }
  s->free.push_back(std::move(o));
}

GameObject* ObjectPool::revive(const GameObject& tmpl, Scene& scene) {
  Shelf* s = shelf(tmpl);
  if (!s || s->free.empty()) return nullptr;
  std::unique_ptr<GameObject> kept = std::move(s->free.back());
  s->free.pop_back();
  GameObject* o = kept.get();
  if (!reset(*o, tmpl)) return nullptr;
  // A cell still held by an old handle stays null for it; a new one costs one allocation.
  if (o->cell_.use_count() == 1) *o->cell_ = o;
  else o->cell_ = std::make_shared<GameObject*>(o);
  o->scene_ = &scene;
  o->name = tmpl.name;
  scene.touch();
  // Settled while it belongs to no row, so the scene's kept lists take it whole as it joins.
  Scene::copyState(tmpl, *o);
  const auto& mine = o->components();
  for (size_t i = 0; i < mine.size(); ++i) KeptLists::setResting(*mine[i], tmpl.components()[i]->resting());
  scene.owned_.push_back(std::move(kept));
  scene.roots_.push_back(o);
  o->rooted_ = true;
  KeptLists::joined(*o);
  for (auto& c : o->components())
    if (Behaviour* b = c->asBehaviour()) b->awake();
  return o;
}

}  // namespace dl
