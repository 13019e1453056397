#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace dl {

void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

// A behaviour lists its fields through this visitor once; the scene loader fills them from data,
// template copying re-points references into the copy, and the automation interface reads them.
class Fields {
 public:
  using ObjList = std::vector<GameObject*>;
  virtual ~Fields() = default;

  virtual void refs(const char* name, bool isArray, const ObjList& current,
                    const std::function<void(const ObjList&)>& set) = 0;
  virtual void data(const char* name, const nlohmann::json& current,
                    const std::function<void(const nlohmann::json&)>& set) = 0;

  template <class T>
  void ref(const char* name, T*& slot) {
    ObjList& cur = current_;
    cur.clear();
    if (slot) cur.push_back(objectOf(slot));
    refs(name, false, cur, [&slot](const ObjList& l) { slot = l.empty() ? nullptr : pick<T>(l[0]); });
  }

  template <class T, class Alloc>
  void ref(const char* name, std::vector<T*, Alloc>& slots) {
    ObjList& cur = current_;
    cur.clear();
    for (T* s : slots) cur.push_back(s ? objectOf(s) : nullptr);
    refs(name, true, cur, [&slots](const ObjList& l) {
      slots.clear();
      for (GameObject* o : l) slots.push_back(pick<T>(o));
    });
  }

  template <class T>
  void val(const char* name, T& v) {
    if (readsData()) data(name, nlohmann::json(v), [&v](const nlohmann::json& j) { v = j.get<T>(); });
  }
  // A visitor that only follows references skips the values, and their copies as data.
  virtual bool readsData() const { return true; }

  // A text field that names something elsewhere; a loaded scene is checked that it exists.
  enum class Link { Sprite, Sound, Clip, Op };
  void val(const char* name, std::string& v, Link what) {
    val(name, v);
    linked(name, v, what);
  }
  // Also for a name a field holds inside its data (a picture in a line of text).
  virtual void linked(const char* /*name*/, const std::string& /*value*/, Link /*what*/) {}

 protected:
  // Swaps the buffer of a field's references with one the caller keeps between visitors.
  void lend(ObjList& buffer) { current_.swap(buffer); }

 private:
  ObjList current_;  // a field's references as they stand, kept between fields

  template <class T>
  static GameObject* objectOf(T* c) {
    if constexpr (std::is_same_v<T, GameObject>) return c;
    else return &c->obj();
  }
  template <class T>
  static T* pick(GameObject* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return o;
    else return o->get<T>();
  }
};

}  // namespace dl
