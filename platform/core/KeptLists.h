#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dl {

class Component;
class GameObject;
class Scene;

// A scene's behaviours and its components that step, those of its active objects, in the order of a
// depth-first walk of its roots, kept up to date as objects come and go, turn on and off or move, so
// that a frame never walks the tree. Each object counts the entries its subtree would give, which
// finds where a change lands without a walk.
class KeptLists {
 public:
  enum Kind { kBehaviours, kSteppers, kKinds };

  explicit KeptLists(Scene& scene) : scene_(scene) {}
  KeptLists(const KeptLists&) = delete;
  KeptLists& operator=(const KeptLists&) = delete;

  // The tree tells of every change: `c` has just become the last component of `o`.
  static void added(GameObject& o, Component& c);
  // Turns `o` on or off.
  static void setActive(GameObject& o, bool on);
  // `o` is about to leave its parent's children (or its scene's roots), or has just joined them.
  static void leaving(GameObject& o);
  static void joined(GameObject& o);
  // A stepper stops or starts having something to do.
  static void setResting(Component& c, bool rest);
  // Everything went at once.
  void clear();

  // Built by a walk the first time it is asked for, then kept.
  const std::vector<Component*>& list(Kind k);
  // Steps every listed stepper once, in order; one that a step turns on further down is stepped
  // too, as a walk would reach it.
  void stepAll(float dt);
  // Whether the kept lists hold what a fresh walk would find now, and every object of the scene
  // counts what its subtree gives (for tests).
  bool matchesWalk() const;

 private:
  static bool counts(Kind k, const Component& c);
  static uint32_t own(const GameObject& o, Kind k);
  static uint32_t ownBefore(const GameObject& o, const Component& c, Kind k);
  static uint32_t given(const GameObject& o, Kind k);
  static void carry(GameObject* from, Kind k, int64_t delta);
  static KeptLists* holding(const GameObject& o);
  static void gather(const GameObject& o, Kind k, std::vector<Component*>& out);
  size_t firstOf(const GameObject& o, Kind k, size_t coming) const;
  template <class Row>
  size_t before(const Row& row, const GameObject& o, size_t total, Kind k) const;
  void insert(Kind k, size_t at, const std::vector<Component*>& items);
  void erase(Kind k, size_t at, size_t n);
  void build();

  Scene& scene_;
  bool built_ = false;
  std::vector<Component*> lists_[kKinds];
  // The next stepper to step; kept in line with insertions and erasures while the pass runs.
  size_t cursor_ = 0;
  bool stepping_ = false;
  std::vector<Component*> scratch_;
};

}  // namespace dl
