#include "battle/ProgressOrder.h"

#include <algorithm>

#include "units/Enemy.h"

const std::vector<Enemy*>& ProgressOrder::of(const std::vector<dl::Handle<Enemy>>& units, long frame) {
  if (frame_ != frame || from_ != units.size() || changes_ != ProgressKey::changes()) {
    sort(units);
    findRuns();
    frame_ = frame;
    from_ = units.size();
    changes_ = ProgressKey::changes();
  }
  return order_;
}

// A counting sort over the keys, which are route legs and so few; keys spread far apart (no
// route has that many legs) take the library's stable sort instead.
void ProgressOrder::sort(const std::vector<dl::Handle<Enemy>>& units) {
  order_.clear();
  long lo = 0, hi = 0;
  for (auto& h : units) {
    Enemy* e = h.get();
    if (!e) continue;
    const long key = e->cpos;
    lo = order_.empty() ? key : std::min(lo, key);
    hi = order_.empty() ? key : std::max(hi, key);
    order_.push_back(e);
  }
  if (order_.empty()) return;
  const auto span = static_cast<size_t>(hi - lo) + 1;
  if (span > 4 * order_.size() + 64) {
    std::stable_sort(order_.begin(), order_.end(), [](Enemy* a, Enemy* b) { return a->cpos < b->cpos; });
    std::reverse(order_.begin(), order_.end());
    return;
  }
  // starts_[i]: where the units of the i-th highest key begin.
  starts_.assign(span + 1, 0);
  for (Enemy* e : order_) ++starts_[static_cast<size_t>(hi - e->cpos) + 1];
  for (size_t i = 1; i <= span; ++i) starts_[i] += starts_[i - 1];
  placed_.resize(order_.size());
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    placed_[starts_[static_cast<size_t>(hi - (*it)->cpos)]++] = *it;
  order_.swap(placed_);
}

void ProgressOrder::findRuns() {
  runs_.clear();
  for (size_t i = 0; i < order_.size(); ++i) {
    const int key = order_[i]->cpos;
    if (runs_.empty() || runs_.back().key != key) runs_.push_back({key, i, i, true});
    runs_.back().end = i + 1;
    runs_.back().onLegs = runs_.back().onLegs && order_[i]->onLeg();
  }
}
