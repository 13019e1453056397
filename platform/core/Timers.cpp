/*
 * Keeps delayed calls and coroutines in two lists and runs what is due when the engine asks. Each
 * entry holds a handle to its object, and emptying that handle is how an entry is cancelled; the
 * run passes erase such entries at their end. Entries are boxed, so a reference to one survives
 * the list growing while its code runs.
 */
#include "platform/core/Timers.h"

#include <algorithm>
#include <utility>

#include "platform/core/Arg.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"

namespace dl {

namespace {
// Tolerance in seconds for clock rounding: a call due at 1.0 runs at 0.9999995.
constexpr double kEps = 1e-6;

// A routine that threw is logged and dropped; the game goes on.
void logFailure(const Routine& r) {
  try {
    std::rethrow_exception(r.error());
  } catch (const std::exception& e) {
    logLine(std::string("routine failed: ") + e.what());
  } catch (...) {
  }
}
}  // namespace

struct Timers::Invoke {
  ObjHandle obj;
  Behaviour* b;
  std::string op;
  double due;
};

struct Timers::RoutineSlot {
  ObjHandle obj;
  Behaviour* b;
  Routine r;
  int frames = 0;
  double due = 0;
  long born = 0;
};

Timers::Timers() = default;
Timers::~Timers() = default;

void Timers::invoke(Behaviour* b, const std::string& op, double due) {
  invokes_.push_back(std::make_unique<Invoke>(Invoke{b->obj().handle(), b, op, due}));
}

// An empty op cancels every delayed call of the behaviour.
void Timers::cancelInvoke(Behaviour* b, const std::string& op) {
  for (auto& i : invokes_)
    if (i->b == b && (op.empty() || i->op == op)) i->obj = ObjHandle();
}

bool Timers::isInvoking(const Behaviour* b, const std::string& op) const {
  // A cancelled entry may still be in the list, so the handle is tested too.
  return std::any_of(invokes_.begin(), invokes_.end(), [&](auto& i) { return i->obj && i->b == b && i->op == op; });
}

void Timers::runInvokes(Engine& e, double now) {
  for (size_t k = 0; k < invokes_.size(); ++k) {
    Invoke& i = *invokes_[k];
    GameObject* o = i.obj.get();
    if (!o || i.due > now + kEps) continue;
    // Emptied before the call, so an operation that schedules itself again adds a fresh entry that
    // this pass will not erase.
    i.obj = ObjHandle();
    // A call that falls due while its object is inactive is dropped, not postponed.
    if (!o->activeInHierarchy()) continue;
    if (!Ops::get().call(*i.b, i.op, Arg::none()))
      e.brokenLink("delayed call of unknown operation " + i.b->kind() + "." + i.op);
  }
  std::erase_if(invokes_, [](auto& i) { return !i->obj; });
}

// A routine that ends or throws in its first step is never stored.
void Timers::startRoutine(Behaviour* b, Routine r, long frame, double now) {
  if (!r.valid()) return;
  auto slot = std::make_unique<RoutineSlot>();
  slot->obj = b->obj().handle();
  slot->b = b;
  slot->born = frame;
  slot->r = std::move(r);
  slot->r.resume();
  if (slot->r.error()) return logFailure(slot->r);
  if (slot->r.done()) return;
  RoutineWait& w = slot->r.wait();
  slot->frames = w.frames;
  slot->due = now + w.seconds;
  routines_.push_back(std::move(slot));
}

void Timers::stopRoutines(Behaviour* b) {
  // Only marks the slot, because a routine may stop itself while running and its frame must not be
  // destroyed under it.
  for (auto& s : routines_)
    if (s->b == b) s->obj = ObjHandle();
}

// A routine skips the frame it was born on: with frames(2) begun on frame 10, the count drops to 1
// on frame 11 and it resumes on 12. An inactive object ends its routines instead of pausing them.
void Timers::stepRoutines(long frame, double now) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = *routines_[i];
    GameObject* o = s.obj.get();
    if (!o || !o->activeInHierarchy() || s.born == frame) {
      if (!o || !o->activeInHierarchy()) s.obj = ObjHandle();
      continue;
    }
    RoutineWait& w = s.r.wait();
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::Frames: ready = --s.frames <= 0; break;
      case RoutineWait::Kind::Seconds: ready = now + kEps >= s.due; break;
      // A missing condition counts as met.
      case RoutineWait::Kind::Until: ready = !w.until || w.until(); break;
    }
    if (!ready) continue;
    s.r.resume();
    if (s.r.error()) logFailure(s.r);
    if (s.r.error() || s.r.done()) {
      s.obj = ObjHandle();
      continue;
    }
    RoutineWait& nw = s.r.wait();
    s.frames = nw.frames;
    // Counted from now, not from the old due time: a 0.5 second wait begun at 1.02 ends at 1.52.
    s.due = now + nw.seconds;
  }
  std::erase_if(routines_, [](auto& s) { return !s->obj; });
}

void Timers::dropOrphans() {
  std::erase_if(routines_, [](auto& s) { return !s->obj; });
  std::erase_if(invokes_, [](auto& i) { return !i->obj; });
}

// Destroys the coroutine frames at once, so it must not be called from inside a running routine.
void Timers::clear() {
  invokes_.clear();
  routines_.clear();
}

}  // namespace dl
