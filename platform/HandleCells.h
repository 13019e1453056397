#pragma once
#include <memory>

namespace dl {

class GameObject;

// The cells that an object's handles share. A unit's copy needs new ones while old handles still
// name its former life, so the blocks of cells that every handle let go of are kept and used again
// instead of going back to the heap.
class HandleCells {
 public:
  static std::shared_ptr<GameObject*> make(GameObject* o);
  // Blocks waiting to be used again (for tests).
  static size_t spare();
};

}  // namespace dl
