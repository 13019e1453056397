#pragma once
#include <nlohmann/json.hpp>

// How far along its route a unit is, as the guns order their search: the leg it walks. Reads as
// the int it holds; every change of any unit's key is counted, so the battle keeps the order it
// sorted until a key changes or a unit comes or goes.
class ProgressKey {
 public:
  ProgressKey(int v = 0) : v_(v) {}           // implicit: the key reads and writes as an int
  ProgressKey(const ProgressKey&) = default;  // a copied template changes no live unit's key
  ProgressKey& operator=(const ProgressKey& o) { return *this = o.v_; }
  ProgressKey& operator=(int v) {
    if (v != v_) {
      v_ = v;
      ++changes_;
    }
    return *this;
  }
  operator int() const { return v_; }

  // Grows with every change of a key, and when a unit leaves the field.
  static unsigned long changes() { return changes_; }
  static void unitGone() { ++changes_; }

 private:
  int v_;
  static inline unsigned long changes_ = 0;
};

inline void to_json(nlohmann::json& j, const ProgressKey& k) { j = static_cast<int>(k); }
inline void from_json(const nlohmann::json& j, ProgressKey& k) { k = j.get<int>(); }
