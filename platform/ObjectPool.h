#pragma once
#include <memory>
#include <vector>

namespace dl {

class GameObject;
class Scene;

// Destroyed copies of a scene's templates, kept so that the next copy of the same template reuses
// one instead of building a new object (a shot, a hit effect). A reused copy takes the template's
// state again, joins the scene where a new copy would (last among the roots), and the handles to
// its former life stay null. Only a template of one object (no children) whose every component
// can take another's state, and whose behaviours name nothing of their own object, is kept.
class ObjectPool {
 public:
  // A kept copy of `tmpl` made new in `scene`, or null when none is kept.
  GameObject* revive(const GameObject& tmpl, Scene& scene);
  // `copy` was just made from `tmpl` and may be kept once destroyed.
  void mark(GameObject& copy, const GameObject& tmpl);
  // Takes a destroyed object off the scene's hands when it is a copy to keep; `o` is then null.
  void retire(std::unique_ptr<GameObject>& o);
  void clear() { shelves_.clear(); }
  // How many destroyed copies of `tmpl` wait to be reused.
  size_t kept(const GameObject& tmpl) const;

 private:
  struct Shelf {
    const GameObject* tmpl = nullptr;
    bool keep = false;
    std::vector<std::unique_ptr<GameObject>> free;
  };
  static constexpr size_t kMaxKept = 512;  // a template's copies kept at most

  Shelf* shelf(const GameObject& tmpl);
  static bool keepable(const GameObject& tmpl);
  // Sets `o`'s components back to the template's; false if one cannot.
  static bool reset(GameObject& o, const GameObject& tmpl);

  std::vector<Shelf> shelves_;
};

}  // namespace dl
