#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "units/Battlefield.h"

class Enemy;

// The running phase's units furthest along first and, among equal keys, the later in the list
// first: the order a stable sort by key, reversed, gives. It is kept until a unit comes or goes,
// a key changes or a new frame starts, and sorted in buffers it keeps, so the guns of a frame
// share one sort and a steady frame needs no heap.
class ProgressOrder {
 public:
  ProgressOrder() = default;
  // A copy starts with buffers of its own and sorts afresh.
  ProgressOrder(const ProgressOrder&) {}
  ProgressOrder& operator=(const ProgressOrder&) {
    invalidate();
    return *this;
  }

  const std::vector<Enemy*>& of(const std::vector<dl::Handle<Enemy>>& units, long frame);
  // The stretches of equal keys in the order `of` last gave, furthest first.
  const std::vector<Battlefield::KeyRun>& runs() const { return kept_->runs; }
  // The list was changed in place (a unit added, the list cleared).
  void invalidate() { frame_ = -1; }

 private:
  void sort(const std::vector<dl::Handle<Enemy>>& units);
  void findRuns();

  struct Kept {
    std::vector<Enemy*> order, placed;
    std::vector<Battlefield::KeyRun> runs;
    std::vector<size_t> starts;
  };
  std::unique_ptr<Kept> kept_ = std::make_unique<Kept>();
  long frame_ = -1;
  size_t from_ = 0;            // the size of the list it was sorted from
  unsigned long changes_ = 0;  // ProgressKey::changes() when it was sorted
};
