#include "platform/core/SmallBlocks.h"

#include <mutex>
#include <new>

namespace dl {

namespace {

constexpr size_t kStep = 16;  // every block is a multiple of it, so each stays aligned as new's are
constexpr size_t kClasses = SmallBlocks::kLargest / kStep;
constexpr size_t kChunk = 16384;  // bytes taken from the heap at once for blocks of one size

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeep = false;
#else
constexpr bool kKeep = true;
#endif

struct Block {
  Block* next;
};

// A block's memory is taken on any thread that makes an object (a scene builds on the main one,
// a handle may be let go of on a request's), hence the lock.
struct Shelves {
  std::mutex lock;
  Block* free[kClasses] = {};
};

Shelves& shelves() {
  static Shelves* s = new Shelves;  // never freed: an object may outlive every other static
  return *s;
}

size_t classOf(size_t bytes) { return bytes ? (bytes - 1) / kStep : 0; }

// Cuts a new chunk into blocks of the class, all but the first put on its shelf.
void* refill(Shelves& s, size_t c) {
  const size_t size = (c + 1) * kStep;
  const size_t count = kChunk / size > 8 ? kChunk / size : 8;
  auto* chunk = static_cast<char*>(::operator new(size* count));
  for (size_t i = count - 1; i > 0; --i) {
    auto* b = reinterpret_cast<Block*>(chunk + i * size);
    b->next = s.free[c];
    s.free[c] = b;
  }
  return chunk;
}

}  // namespace

void* SmallBlocks::take(size_t bytes) {
  if (!kKeep || bytes > kLargest) return ::operator new(bytes);
  Shelves& s = shelves();
  const size_t c = classOf(bytes);
  std::lock_guard<std::mutex> hold(s.lock);
  if (Block* b = s.free[c]) {
    s.free[c] = b->next;
    return b;
  }
  return refill(s, c);
}

void SmallBlocks::give(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (!kKeep || bytes > kLargest) {
    ::operator delete(p);
    return;
  }
  Shelves& s = shelves();
  const size_t c = classOf(bytes);
  std::lock_guard<std::mutex> hold(s.lock);
  auto* b = static_cast<Block*>(p);
  b->next = s.free[c];
  s.free[c] = b;
}

}  // namespace dl
