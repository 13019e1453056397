#pragma once
#include <cstddef>
#include <vector>

#include "platform/GameObject.h"
#include "units/Battlefield.h"

class Enemy;

// The running phase's units furthest along first and, among equal keys, the later in the list
// first: the order a stable sort by key, reversed, gives. It is kept until a unit comes or goes,
// a key changes or a new frame starts, and sorted in buffers it keeps, so the guns of a frame
// share one sort and a steady frame needs no heap.
class ProgressOrder {
 public:
  const std::vector<Enemy*>& of(const std::vector<dl::Handle<Enemy>>& units, long frame);
  // The stretches of equal keys in the order `of` last gave, furthest first.
  const std::vector<Battlefield::KeyRun>& runs() const { return runs_; }
  // The list was changed in place (a unit added, the list cleared).
  void invalidate() { frame_ = -1; }

 private:
  void sort(const std::vector<dl::Handle<Enemy>>& units);
  void findRuns();

  std::vector<Enemy*> order_, placed_;
  std::vector<Battlefield::KeyRun> runs_;
  std::vector<size_t> starts_;
  long frame_ = -1;
  size_t from_ = 0;            // the size of the list it was sorted from
  unsigned long changes_ = 0;  // ProgressKey::changes() when it was sorted
};
