/*
 * Maps class names to factories and, separately, to named handlers that run on a behaviour.
 * Registration fills the maps; call() finds the handlers by the behaviour's dynamic type and
 * reports an unknown class or operation as false. Registering a name again replaces the earlier
 * entry.
 */
#include "platform/core/Ops.h"

#include <typeinfo>

#include "platform/core/Log.h"

namespace dl {

Ops& Ops::get() {
  static Ops ops;
  return ops;
}

void Ops::addClass(const std::string& cls, Factory f) { classes_[cls] = std::move(f); }

std::unique_ptr<Behaviour> Ops::make(const std::string& cls) const {
  auto it = classes_.find(cls);
  // An unknown class gives null, so callers must check.
  if (it == classes_.end()) return nullptr;
  return it->second();
}

bool Ops::hasClass(const std::string& cls) const { return classes_.count(cls) > 0; }

void Ops::add(const std::string& cls, const std::string& op, Handler h) { ops_[cls][op] = std::move(h); }

bool Ops::has(const std::string& cls, const std::string& op) const {
  auto it = ops_.find(cls);
  return it != ops_.end() && it->second.count(op) > 0;
}

// By the behaviour's class, found by its name once: a spawn a frame asks every frame.
const std::map<std::string, Ops::Handler>* Ops::opsOf(const Behaviour& b) const {
  const std::type_info& type = typeid(b);
  for (auto [t, ops] : byType_)
    if (*t == type) return ops;
  auto it = ops_.find(b.kind());
  // A miss is not remembered, so operations registered later are still found.
  if (it == ops_.end()) return nullptr;
  // Points at the map inside ops_, so operations added to the class afterwards show up too.
  byType_.emplace_back(&type, &it->second);
  return &it->second;
}

bool Ops::call(Behaviour& b, const std::string& op, const Arg& arg) const {
  const auto* ops = opsOf(b);
  if (!ops) return false;
  auto h = ops->find(op);
  if (h == ops->end()) return false;
  h->second(b, arg);
  return true;
}

bool Ops::knownOp(const std::string& op) const {
  for (auto& [cls, m] : ops_)
    if (m.count(op)) return true;
  return false;
}

}  // namespace dl
