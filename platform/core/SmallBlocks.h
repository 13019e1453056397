#pragma once
#include <cstddef>

namespace dl {

// Memory for the engine's many small pieces (objects, their components, handle cells, their lists):
// freed blocks are kept by size and given out again, and new ones come many to one allocation, so
// a unit spawned every frame costs the heap next to nothing. A sanitizer build leaves it all to
// the heap, which then sees every use after a free.
class SmallBlocks {
 public:
  static constexpr size_t kLargest = 1024;  // bytes; larger blocks come from the heap
  static void* take(size_t bytes);
  static void give(void* p, size_t bytes) noexcept;
};

// For a class whose objects come from the small blocks; `delete` through a virtual destructor
// hands back the size of the whole object.
template <class Self>
struct FromSmallBlocks {
  static void* operator new(size_t bytes) {
    // Blocks are aligned as plain new's are; an over-aligned class would be handed less.
    static_assert(alignof(Self) <= alignof(std::max_align_t), "an over-aligned class cannot use the small blocks");
    return SmallBlocks::take(bytes);
  }
  static void operator delete(void* p, size_t bytes) noexcept { SmallBlocks::give(p, bytes); }
};

// The same, for a container's storage.
template <class T>
struct SmallBlockAllocator {
  using value_type = T;
  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) {}  // NOLINT: rebinding is implicit by design
  T* allocate(size_t n) { return static_cast<T*>(SmallBlocks::take(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { SmallBlocks::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const {
    return true;
  }
};

}  // namespace dl
