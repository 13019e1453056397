#pragma once
#include <exception>
#include <functional>
#include <utility>
#include "platform/core/StdShims.h"

namespace dl {

// What a suspended routine waits for before the engine resumes it.
struct RoutineWait {
  enum class Kind { Frames, Seconds, Until };
  Kind kind = Kind::Frames;
  int frames = 1;
  double seconds = 0;  // a duration until the engine turns it into a due time
  std::function<bool()> until;
};

// A timed routine: a coroutine the engine steps once per frame.
//   Routine blink() { while (true) { flip(); co_await seconds(0.5); } }
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  void resume() {
    if (!done()) h_.resume();
  }
  RoutineWait& wait() { return h_.promise().wait; }
  std::exception_ptr error() const { return h_ ? h_.promise().error : nullptr; }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

struct WaitAwaiter {
  RoutineWait w;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(w); }
  void await_resume() const noexcept {}
};

inline WaitAwaiter frames(int n) { return {RoutineWait{RoutineWait::Kind::Frames, n < 1 ? 1 : n, 0, {}}}; }
inline WaitAwaiter seconds(double s) { return {RoutineWait{RoutineWait::Kind::Seconds, 0, s, {}}}; }
inline WaitAwaiter until(std::function<bool()> pred) {
  return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(pred)}};
}

}  // namespace dl
