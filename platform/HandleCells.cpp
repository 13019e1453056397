#include "platform/HandleCells.h"

#include <mutex>

namespace dl {

namespace {

// One list of blocks of the one size a cell takes. A handle may be let go of on another thread
// (a request's completion), hence the lock.
struct Spare {
  struct Block {
    Block* next;
  };
  std::mutex lock;
  Block* head = nullptr;
  size_t size = 0;  // the block size, once known
  size_t count = 0;
};

Spare& spare() {
  static Spare* s = new Spare;  // never freed: a handle may outlive every other static
  return *s;
}

template <class T>
struct CellAllocator {
  using value_type = T;
  static_assert(sizeof(T) >= sizeof(Spare::Block), "a spare block holds the link to the next");
  static constexpr size_t kBlock = sizeof(T);
  CellAllocator() = default;
  template <class U>
  CellAllocator(const CellAllocator<U>&) {}  // NOLINT: rebinding is implicit by design

  T* allocate(size_t n) {
    Spare& s = spare();
    if (n == 1) {
      std::lock_guard<std::mutex> hold(s.lock);
      if (s.head && s.size == kBlock) {
        Spare::Block* b = s.head;
        s.head = b->next;
        --s.count;
        return reinterpret_cast<T*>(b);
      }
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    Spare& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    if (n != 1 || (s.size && s.size != kBlock)) {
      std::allocator<T>().deallocate(p, n);
      return;
    }
    s.size = kBlock;
    auto* b = reinterpret_cast<Spare::Block*>(p);
    b->next = s.head;
    s.head = b;
    ++s.count;
  }
  template <class U>
  bool operator==(const CellAllocator<U>&) const {
    return true;
  }
};

}  // namespace

std::shared_ptr<GameObject*> HandleCells::make(GameObject* o) {
  return std::allocate_shared<GameObject*>(CellAllocator<GameObject*>(), o);
}

size_t HandleCells::spare() {
  Spare& s = dl::spare();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.count;
}

}  // namespace dl
