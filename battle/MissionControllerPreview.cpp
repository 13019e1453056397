// What a release on the site under the pointer would build, shown while the press is held (or a
// mouse hovers): the picked gun's range circle at the range it would be built with, or the outline
// of the pad for sale, and the price, in the refusal colour when the GP does not reach it.
#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"
#include "shell/Palette.h"
#include "units/Economy.h"
#include "units/Gun.h"
#include "units/Tile.h"

namespace {
constexpr dl::Color kPriceInk{1, 0.878f, 0.541f, 1};
const dl::Vec2 kOffMap{-20, -20};
}  // namespace

MissionController::Preview MissionController::previewAt(const Tile* t) {
  if (!t || session.finish) return {};
  Economy econ = session.economy();
  if (session.choosing && !t->gun && t->hasPad()) {
    const size_t id = static_cast<size_t>(session.pick);
    const Gun* proto = session.pick >= 0 && id < session.guns.size() ? session.guns[id] : nullptr;
    if (proto) return {t, proto->builtRange(), false, Economy::buildPrice(*proto)};
  }
  if (session.spots_on && t->offered()) return {t, 0, true, econ.padPrice()};
  const Gun* g = t->gun.get();
  if ((session.booster_choose || session.oilc_choose) && g)
    return {t, g->range, false, econ.componentPrice(*g, session.booster_choose)};
  return {};
}

void MissionController::stepPreview() {
  dl::GameObject* shown = stage.build_preview;
  if (!shown) return;
  dl::GameObject* pointed = session.somethingPicked() ? dl::Engine::get().pointedWorld() : nullptr;
  const Preview v = previewAt(pointed ? pointed->get<Tile>() : nullptr);
  if (!v.site) {
    if (shown->localPos != kOffMap) shown->setPosition(kOffMap);
    return;
  }
  shown->setPosition(v.site->obj().position());
  if (stage.preview_range) {
    stage.preview_range->setActive(v.range > 0);
    stage.preview_range->localScale = {v.range, v.range};
  }
  if (stage.preview_pad) stage.preview_pad->setActive(v.pad);
  if (stage.preview_price) {
    stage.preview_price->text = std::to_string(v.price) + " GP";
    stage.preview_price->color = session.economy().affords(v.price) ? kPriceInk : Palette::refusalText();
  }
}
