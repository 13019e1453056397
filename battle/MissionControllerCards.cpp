// The build panel's cards tell what the GP buys: a card whose price is out of reach is dimmed with
// its price in the refusal colour on a dark chip, and lights up again the frame the GP shows.
#include <algorithm>

#include "battle/MissionController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/Palette.h"
#include "units/Economy.h"
#include "units/Gun.h"

namespace {
constexpr dl::Color kInk{0x3a / 255.0f, 0x24 / 255.0f, 0x14 / 255.0f, 1};  // the price's own colour
constexpr float kOutOfReach = 0.45f;
constexpr size_t kGuns = 5, kComponents = 3, kSupports = 2;

void shade(dl::Image* img, float k) {
  if (img) img->color = {k, k, k, img->color.a};
}
}  // namespace

// The GP card `i` asks before it does anything, or 0 when nothing it could do has a price now.
int MissionController::cardPrice(size_t i) {
  Economy econ = session.economy();
  if (i < kGuns) {
    const Gun* proto = i < session.guns.size() ? session.guns[i] : nullptr;
    return proto ? Economy::buildPrice(*proto) : 0;
  }
  if (i < kGuns + kComponents) return econ.pickMinimum(static_cast<int>(i - kGuns) + 1);
  // A support action charges gun by gun: out of reach when not even the cheapest gun is paid for.
  int cheapest = 0;
  for (const auto& [site, h] : session.at_guns)
    if (const Gun* g = h.get()) {
      const int p = i == kGuns + kComponents ? Economy::megaRefillPrice(*g) : Economy::megaBoostPrice(*g);
      cheapest = cheapest == 0 ? p : std::min(cheapest, p);
    }
  return cheapest;
}

void MissionController::stepCards() {
  for (size_t i = 0; i < kGuns + kComponents + kSupports && i < hud.items.size(); ++i) {
    dl::Image* card = hud.items[i];
    const bool locked = i < hud.locks.size() && hud.locks[i] && hud.locks[i]->activeSelf();
    if (!card || locked) continue;
    const bool reach = session.economy().affords(cardPrice(i));
    shade(card, reach ? 1.0f : kOutOfReach);
    if (dl::GameObject* slot = card->obj().parent()) shade(slot->get<dl::Image>(), reach ? 1.0f : kOutOfReach + 0.15f);
    dl::Text* price = i < hud.gpr.size() ? hud.gpr[i] : nullptr;
    if (!price) continue;
    price->color = reach ? kInk : Palette::refusalText();
    if (auto* chip = price->obj().get<dl::Image>()) chip->enabled = !reach;
  }
}
