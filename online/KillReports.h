#pragma once

// The kill counters of the games service. Every kill of a mission advances six of them; the kills
// of a frame are told together in one report of all the counters' steps (GamesReports folds those
// of several frames into one request), in the order a single kill tells them, and before any other
// report of the game, so the service sees the same steps in the same order.
// The kills held belong to the running engine's context.
class KillReports {
 public:
  static void killed() { ++held().count; }
  // Sends the kills held since the last flush, if any.
  static void flush();
  static int pending() { return held().count; }
  // The steps one kill gives counter `id` (1 for any other achievement): a screen that counts the
  // player's kills divides by it, since the service counts steps.
  static int stepsPerKill(const char* id);

 private:
  struct Held {
    int count = 0;
  };
  static Held& held();
};
