#pragma once

namespace dl {

// Holds a behaviour's claim on a class-wide "the live one" pointer: `take` points the slot at the
// instance when it starts; `release`, or the claim's end with its owner, clears the slot unless a
// newer instance has taken it since. A copy (a template's clone) holds no claim until it starts.
template <class T>
class Current {
 public:
  explicit Current(T*& slot) : slot_(slot) {}
  Current(const Current& o) : slot_(o.slot_) {}
  Current& operator=(const Current&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment): copies nothing
  ~Current() { release(); }

  void take(T* self) {
    self_ = self;
    slot_ = self;
  }
  void release() {
    if (self_ && slot_ == self_) slot_ = nullptr;
    self_ = nullptr;
  }

 private:
  T*& slot_;
  T* self_ = nullptr;
};

}  // namespace dl
