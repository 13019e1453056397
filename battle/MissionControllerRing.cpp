// The option ring's own labels: the GP each option pays or costs, the targeting control, and the
// mark a gun off the usual targeting wears.
#include "battle/MissionController.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "units/Economy.h"
#include "units/Gun.h"
#include "units/Tile.h"

namespace {
constexpr const char* kMark = "target_mark";

dl::GameObject* markOf(dl::GameObject& gun) {
  for (dl::GameObject* c : gun.children())
    if (c->name == kMark) return c;
  return nullptr;
}

// One letter is all a gun's corner has room for.
const char* letter(Targeting::Mode m) {
  switch (m) {
    case Targeting::Mode::Last: return "L";
    case Targeting::Mode::Strongest: return "S";
    case Targeting::Mode::Closest: return "C";
    case Targeting::Mode::First: break;
  }
  return "F";
}
}  // namespace

void MissionController::showRingPrices(const Gun& g) {
  const int prices[] = {Economy::sellValue(g), -Economy::refillPrice(g), -Economy::boostPrice(g)};
  for (size_t i = 0; i < stage.ring_prices.size() && i < 3; ++i)
    if (dl::Text* t = stage.ring_prices[i]) t->text = (prices[i] > 0 ? "+" : "") + std::to_string(prices[i]);
}

void MissionController::cycleTargeting() {
  // The ring's options are off the map while it is shut: only an open ring's gun turns.
  Tile* t = session.ringSite.empty() ? nullptr : ringTile();
  apply(session.cycleTargeting(t ? t->gun.get() : nullptr), t);
}

void MissionController::showTargeting(Gun& g) {
  if (stage.op4_label) stage.op4_label->text = Targeting::name(g.targeting);
  dl::GameObject* mark = markOf(g.obj());
  if (!mark && stage.target_mark && g.targeting != Targeting::Mode::First) {
    mark = &scene().instantiate(*stage.target_mark, &g.obj());
    mark->name = kMark;
    mark->localPos = {-0.3f, 0.3f};
  }
  if (!mark) return;
  mark->setActive(g.targeting != Targeting::Mode::First);
  for (dl::GameObject* c : mark->children())
    if (auto* text = c->get<dl::Text>()) text->text = letter(g.targeting);
}
