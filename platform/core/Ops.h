#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/Behaviour.h"

namespace dl {

// The one registry through which button bindings, delayed calls and scripts reach the game's
// operations, and through which scene data names behaviour classes.
class Ops {
 public:
  using Handler = std::function<void(Behaviour&, const Arg&)>;
  using Factory = std::function<std::unique_ptr<Behaviour>()>;

  static Ops& get();

  template <class T>
  void cls() {
    addClass(T::kKind, [] { return std::make_unique<T>(); });
  }
  void addClass(const std::string& cls, Factory f);
  std::unique_ptr<Behaviour> make(const std::string& cls) const;
  bool hasClass(const std::string& cls) const;

  void add(const std::string& cls, const std::string& op, Handler h);
  template <class T>
  void op(const std::string& name, void (T::*fn)()) {
    add(T::kKind, name, [fn](Behaviour& b, const Arg&) { (static_cast<T&>(b).*fn)(); });
  }
  template <class T>
  void op(const std::string& name, void (T::*fn)(int)) {
    add(T::kKind, name, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(a.i); });
  }
  template <class T>
  void op(const std::string& name, void (T::*fn)(bool)) {
    add(T::kKind, name, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(a.b); });
  }
  template <class T>
  void op(const std::string& name, void (T::*fn)(const std::string&)) {
    add(T::kKind, name, [fn](Behaviour& b, const Arg& a) { (static_cast<T&>(b).*fn)(a.s); });
  }

  bool has(const std::string& cls, const std::string& op) const;
  // Runs the operation on the behaviour; false when its class has no such operation.
  bool call(Behaviour& b, const std::string& op, const Arg& arg) const;
  bool knownOp(const std::string& op) const;  // any class has it

 private:
  const std::map<std::string, Handler>* opsOf(const Behaviour& b) const;

  std::map<std::string, Factory> classes_;
  std::map<std::string, std::map<std::string, Handler>> ops_;
  // Each class's operations, kept once found; the maps' nodes stay where they are.
  mutable std::vector<std::pair<const std::type_info*, const std::map<std::string, Handler>*>> byType_;
};

}  // namespace dl
