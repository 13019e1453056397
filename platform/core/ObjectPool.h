#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace dl {

class GameObject;
class Scene;

// Destroyed copies of a scene's templates, kept whole (the object, its children and their
// components) so that the next copy of the same template reuses one instead of building it anew
// (a unit, its health bar, a shot, a hit effect). A reused copy takes the template's state again,
// its references into itself are re-pointed as a new copy's are, it joins the scene where a new
// copy would (last among the roots), and the handles to its former life stay null. A part that a
// copy destroyed on its own (a unit's shadow) is kept apart and put back in its place, or made
// anew. A copy that is no longer shaped as its template, or a component that cannot take another's
// state, is freed as before.
class ObjectPool {
 public:
  using CopyMap = std::vector<std::pair<const GameObject*, GameObject*>>;

  ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() { clear(); }

  // A kept copy of `tmpl` made new in `scene`, or null when none is kept.
  GameObject* revive(const GameObject& tmpl, Scene& scene);
  // The copy of `tmpl` just made, each of its objects beside its original, may be kept later.
  void mark(const GameObject& tmpl, const CopyMap& made);
  // `o` and its subtree have just gone down in `scene`: taken when it is a copy to keep.
  void claim(GameObject& o, const Scene& scene);
  // Takes a destroyed object of the scene's that a claim took; `o` is then null.
  void retire(std::unique_ptr<GameObject>& o);
  void clear();
  // How many destroyed copies of `tmpl` wait to be reused.
  size_t kept(const GameObject& tmpl) const;

 private:
  struct Shelf {
    const GameObject* tmpl = nullptr;
    bool keep = true;
    std::vector<GameObject*> free;  // each owns its subtree
  };
  static constexpr size_t kMaxKept = 512;  // a template's copies kept at most

  Shelf* shelf(const GameObject& tmpl);
  // Whether the copy is still the template's shape: the same objects with the same classes of
  // components, all of the one copy, save leaves that went on their own.
  static bool fits(const GameObject& copy, const GameObject& tmpl, uint64_t tree, const Scene& scene);
  // Sets every component of the copy back to the template's; false if one cannot.
  static bool reset(GameObject& copy, const GameObject& tmpl);
  static void take(GameObject& o);
  static void freeTree(GameObject* o);
  // Makes the copy's objects what new ones are, puts back the leaves it lacks, and hands them to
  // the scene in the order a new copy's come.
  void restore(GameObject& copy, const GameObject& tmpl, Scene& scene, uint64_t tree, CopyMap& map);
  GameObject& leaf(const GameObject& tmpl, Scene& scene);

  std::vector<Shelf> shelves_;
  uint64_t trees_ = 0;  // copies marked so far
};

}  // namespace dl
