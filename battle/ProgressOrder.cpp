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
  return kept_->order;
}

// A counting sort over the keys, which are route legs and so few; keys spread far apart (no
// route has that many legs) take the library's stable sort instead.
void ProgressOrder::sort(const std::vector<dl::Handle<Enemy>>& units) {
  std::vector<Enemy*>& order = kept_->order;
  std::vector<Enemy*>& placed = kept_->placed;
  std::vector<size_t>& starts = kept_->starts;
  order.clear();
  long lo = 0, hi = 0;
  for (auto& h : units) {
    Enemy* e = h.get();
    if (!e) continue;
    const long key = e->cpos;
    lo = order.empty() ? key : std::min(lo, key);
    hi = order.empty() ? key : std::max(hi, key);
    order.push_back(e);
  }
  if (order.empty()) return;
  const auto span = static_cast<size_t>(hi - lo) + 1;
  if (span > 4 * order.size() + 64) {
    std::stable_sort(order.begin(), order.end(), [](Enemy* a, Enemy* b) { return a->cpos < b->cpos; });
    std::reverse(order.begin(), order.end());
    return;
  }
  // starts[i]: where the units of the i-th highest key begin.
  starts.assign(span + 1, 0);
  for (Enemy* e : order) ++starts[static_cast<size_t>(hi - e->cpos) + 1];
  for (size_t i = 1; i <= span; ++i) starts[i] += starts[i - 1];
  placed.resize(order.size());
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    placed[starts[static_cast<size_t>(hi - (*it)->cpos)]++] = *it;
  order.swap(placed);
}

void ProgressOrder::findRuns() {
  const std::vector<Enemy*>& order = kept_->order;
  std::vector<Battlefield::KeyRun>& runs = kept_->runs;
  runs.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const int key = order[i]->cpos;
    if (runs.empty() || runs.back().key != key) runs.push_back({key, i, i, true});
    runs.back().end = i + 1;
    runs.back().onLegs = runs.back().onLegs && order[i]->onLeg();
  }
}
