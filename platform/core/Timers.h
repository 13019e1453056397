#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace dl {

class Behaviour;
class Engine;

// The delayed calls and the timed routines that behaviours start. Each belongs to its behaviour's
// object: it goes when that object goes or turns off.
class Timers {
 public:
  Timers();
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  void invoke(Behaviour* b, const std::string& op, double due);
  void cancelInvoke(Behaviour* b, const std::string& op);
  bool isInvoking(const Behaviour* b, const std::string& op) const;
  // Calls what is due at `now`; a call by a name no behaviour runs is a broken link of `e`.
  void runInvokes(Engine& e, double now);

  // Runs the routine at once up to its first wait (started on `frame` at `now`).
  void startRoutine(Behaviour* b, Routine r, long frame, double now);
  void stopRoutines(Behaviour* b);
  void stepRoutines(long frame, double now);

  // Lets go of what belongs to objects that are gone (a scene switch).
  void dropOrphans();
  void clear();

 private:
  struct Invoke;
  struct RoutineSlot;
  std::vector<std::unique_ptr<Invoke>> invokes_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
};

}  // namespace dl
