#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "shell/SharedRecords.h"

class Catalogue;

// What the game's code reaches beside its own objects, handed in as one: the engine, its services,
// the shared records and the catalogue. One belongs to each engine (an engine part), made with its
// first use and destroyed with the engine, so nothing of one run is seen by the next.
class GameContext {
 public:
  explicit GameContext(dl::Engine& engine);
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  static GameContext& of(dl::Engine& engine) { return engine.part<GameContext>(); }

  dl::Engine& engine() const { return engine_; }
  dl::Services& services() const { return engine_.services(); }
  SharedRecords& shared() { return shared_; }
  // The catalogue of the engine's assets, read at the first ask.
  const Catalogue& catalogue();
  // Whether the games service has the local player signed in; asked anew every time.
  bool authentic() const;
  // A per-run object of a layer above the shell (the report queues, the outbox), kept as this is.
  template <class T>
  T& part() {
    return engine_.part<T>();
  }

 private:
  dl::Engine& engine_;
  SharedRecords shared_;
  std::unique_ptr<Catalogue> catalogue_;
};

// The running engine's context, for code the scene system runs (behaviours' steps, operations,
// timers): where an engine is at hand, GameContext::of(engine) says the same.
GameContext& ctx();
