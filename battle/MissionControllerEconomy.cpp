// The battle's economy: the build panel and its picks, the coin exchange, the builders, the two
// support actions with their reload, and the in-battle mute toggles.
#include <algorithm>

#include "battle/MissionController.h"
#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/CoinMove.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"
#include "units/Tile.h"

namespace {
constexpr dl::Color kWhite{1, 1, 1, 1};
constexpr dl::Color kDimmed{0.2f, 0.2f, 0.2f, 1};
// About 0.39, which leaves a pad that is merely offered half transparent.
constexpr float kOfferedAlpha = 100.0f / 255.0f;

void flag(dl::Animator* a, const char* f, bool on) {
  if (a) a->setBool(f, on);
}

// Panel pictures 0..7: the guns in gun-id order, then the components, as the catalogue lists them.
std::vector<std::string> panelItems() {
  // The position in this list is the index into `items`, `locks` and `gpr`, so the guns must come
  // before the components. With five guns the first component is picture 5.
  std::vector<std::string> keys;
  for (const Catalogue::Gun& g : ctx().catalogue().guns()) keys.push_back(g.key);
  for (const Catalogue::Component& c : ctx().catalogue().components()) keys.push_back(c.key);
  return keys;
}

}  // namespace

Economy MissionController::economy() { return Economy(gp, ctx().catalogue()); }

int MissionController::getGID(const std::string& n) { return GunUpdateDetails::idOf(n); }

// With fewer than three clips in the scene a refusal is silent.
void MissionController::refuse() {
  if (clips.size() > 2 && clips[2]) clips[2]->play();
}

void MissionController::addGun(const std::string& site, Gun* g) { placeGun(site, g); }

void MissionController::removeGun(const std::string& site) { forgetGun(site); }

void MissionController::closeRing() {
  // The value (-20, -20) is what marks the ring as shut: onBack() takes any other for an open
  // ring. It has to change together with the two moves below.
  rpos = {-20, -20};
  if (range_circle) range_circle->setPosition({-20, -20});
  if (gun_options) gun_options->setPosition({-200, -200});
}

void MissionController::hideOfferedSites() {
  for (Tile* t : tiles)
    if (t && t->offered()) t->pad->enabled = false;
}

// Leaves the other picks alone, unlike resetPanel().
void MissionController::endPadPlacement(bool clearHighlight) {
  spots_on = false;
  if (clearHighlight) highlightSpec(0, false);
  hideOfferedSites();
}

void MissionController::highlightSpec(int i, bool on) {
  if (i >= 0 && i < static_cast<int>(spec_select.size())) flag(spec_select[static_cast<size_t>(i)], "f", on);
}

// Free means an enabled pad with no gun on it. Pads that are shown as an offer are left out, as
// nothing can be built there until they are bought.
void MissionController::blinkFreePads(bool on) {
  for (Tile* t : tiles)
    if (t && !t->gun && t->pad && t->pad->enabled && !t->offered()) flag(t->pad->obj().get<dl::Animator>(), "f", on);
}

void MissionController::setGunsAndSpecs() {
  auto open = [this](size_t i) {
    if (i < items.size() && items[i]) items[i]->color = kWhite;
    if (i < locks.size() && locks[i]) locks[i]->setActive(false);
  };
  const std::vector<std::string> keys = panelItems();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!ctx().shared().unlocked(keys[i])) continue;
    open(i);
    // The label is more than decoration: chooseGun() takes a label of "-" or a missing one for a
    // locked gun.
    if (i < gpr.size() && gpr[i]) gpr[i]->text = ctx().catalogue().battleLabel(keys[i]);
  }
  if (ctx().shared().refiller_loading_time != PlayerRecord::kNotBought) open(8);
  if (ctx().shared().megabooster_loading_time != PlayerRecord::kNotBought) open(9);
  // Clamped to the four builders there are pictures for, so a stored value of 0 still gives
  // builder 1. The best one owned is also the one chosen at the start.
  const int best = std::clamp(ctx().shared().current_max, 1, 4);
  if (items.size() > 10 && items[10]) items[10]->sprite = "builder_" + std::to_string(best);
  sbuilder = best;
  // The locks add up downwards: a best builder of 2 locks 4 and 3, and a best builder of 1 locks
  // all three.
  if (b4 && best <= 3) b4->sprite = "builder_4_lock";
  if (b3 && best <= 2) b3->sprite = "builder_3_lock";
  if (b2 && best <= 1) b2->sprite = "builder_2_lock";
}

void MissionController::chooseGun(const std::string& n) {
  // Remembered before the pick is cleared, because the refusal below is worded by it.
  const int hadPick = pick;
  pick = -1;
  const int id = getGID(n);
  // The flags are read here and cleared further down. Clearing them first would leave the old
  // component's highlight on.
  if (oilc_choose) highlightSpec(2, false);
  if (booster_choose) highlightSpec(1, false);
  play(gbtn_click);
  if (spots_on) endPadPlacement(true);
  booster_choose = false;
  oilc_choose = false;
  for (dl::Animator* a : g_select) flag(a, "f", false);
  // A name without a template ends here, with the former pick already dropped.
  if (id < 0 || id >= static_cast<int>(glist.size()) || !glist[static_cast<size_t>(id)]) return;
  const Gun* proto = glist[static_cast<size_t>(id)]->get<Gun>();
  const bool locked =
      id >= static_cast<int>(gpr.size()) || !gpr[static_cast<size_t>(id)] || gpr[static_cast<size_t>(id)]->text == "-";
  dl::Animator* hl = id < static_cast<int>(g_select.size()) ? g_select[static_cast<size_t>(id)] : nullptr;
  if (proto && economy().canPickGun(*proto) && !locked) {
    pick = id;
    flag(hl, "f", true);
    if (!clips.empty()) play(clips[0]);
    blinkFreePads(true);
    choosing = true;
    return;
  }
  // The toast appears if no gun was picked before this press. After a refused press `pick` is -1,
  // so a second one in a row does show it, while going from a picked gun to one out of reach gives
  // just the sound.
  if (!locked && hadPick < 0) showToast("Insufficient coins", 1);
  flag(hl, "f", false);
  choosing = false;
  blinkFreePads(false);
  refuse();
}

void MissionController::chooseSpec(int id) {
  play(gbtn_click);
  // Highlights are numbered one below the component ids: id 3 lights highlight 2. All three go out
  // first, and the branch that accepts the pick lights its own again.
  for (int i = 0; i < 3; ++i) highlightSpec(i, false);
  hideOfferedSites();
  if (choosing) {
    choosing = false;
    blinkFreePads(false);
  }
  auto refused = [this](const Economy::Refusal& no) {
    refuse();
    showToast(no.text, 1);
  };
  if (id == 3 && ctx().shared().unlocked(GlobalData::OILCOMPONENT)) {
    // Pressing the component already picked drops it. That is tested before the price, so a pick
    // can be put down even when the GP no longer cover it.
    if (oilc_choose) {
      oilc_choose = false;
      return;
    }
    if (Economy::Answer no = economy().pickComponent(id)) return refused(*no);
    spots_on = false;
    booster_choose = false;
    oilc_choose = true;
    highlightSpec(2, true);
  } else if (id == 2 && ctx().shared().unlocked(GlobalData::BOOSTER)) {
    if (booster_choose) {
      booster_choose = false;
      return;
    }
    if (Economy::Answer no = economy().pickComponent(id)) return refused(*no);
    spots_on = false;
    oilc_choose = false;
    booster_choose = true;
    highlightSpec(1, true);
  } else if (id == 1 && ctx().shared().unlocked(GlobalData::GUNPAD)) {
    // The second press ends the placement. The offered pads were hidden at the top already, and
    // endPadPlacement() clears the flag.
    if (spots_on) return endPadPlacement(true);
    if (Economy::Answer no = economy().pickComponent(id)) return refused(*no);
    spots_on = true;
    booster_choose = false;
    oilc_choose = false;
    for (Tile* t : tiles) {
      // Sites whose pad is enabled are skipped, so those already bought keep their look. The rest
      // are shown faintly as being for sale.
      if (!t || !t->pad || t->pad->enabled) continue;
      t->pad->enabled = true;
      t->pad->color = {1, 1, 1, kOfferedAlpha};
    }
    highlightSpec(0, true);
  }
}

void MissionController::resetPanel() {
  // A dropped gun is no pick at all: the next unaffordable gun button says so again.
  pick = -1;
  choosing = false;
  blinkFreePads(false);
  for (dl::Animator* a : g_select) flag(a, "f", false);
  for (int i = 0; i < 3; ++i) highlightSpec(i, false);
  spots_on = false;
  booster_choose = false;
  oilc_choose = false;
  hideOfferedSites();
}

// The innermost thing open goes first: the pick, the ring, the builders, the coin panel; then the
// pause menu opens or closes. The result box is left by its own buttons.
bool MissionController::onBack() {
  // In the menu scenes the gesture is not taken here, so false is returned. In a battle it is
  // always used up, even when nothing was open to close.
  if (menuob) return false;
  if (somethingPicked()) {
    resetPanel();
    return true;
  }
  if (rpos.x != -20 || rpos.y != -20) {
    closeRing();
    return true;
  }
  if (bp_open) {
    // openBuilderPanel() is a toggle, so calling it while bp_open is true shuts the panel.
    openBuilderPanel();
    return true;
  }
  dl::Engine& e = dl::Engine::get();
  // The coin panel's close control is tried first, and the pause menu gets the press if that one
  // did not take it. Once the battle is finished the menu is left alone.
  if (!e.pressControl("closeCoine_panel") && !finish) e.pressControl("menuHandle");
  return true;
}

void MissionController::openCoinpanel() {
  // The coin panel cannot be opened by hand in missions 1 and 2.
  if (ctx().shared().mis <= 2) return;
  play(ctx().shared().bclick);
  flag(coinePanel, "f", true);
}

void MissionController::closeCoine_panel() {
  play(ctx().shared().bclick);
  flag(coinePanel, "f", false);
}

void MissionController::hideCoinPanel() {
  if (!coinePanel) return;
  coinePanel->setBool("f", false);
  // Snapped rather than slid away, so a tap on the ring that follows at once meets no exchange.
  coinePanel->play("hidden");
}

void MissionController::addCoin(int cp) {
  // A non-zero `incc` means an earlier exchange has yet to pay out, and it is passed on so that a
  // second one can be refused until then.
  if (Economy::Answer no = Economy::exchangeRefusal(cp, coins, incc != 0)) return showToast(no->text, 1);
  // Dereferenced without a check, so exchangeRefusal() must turn away each `cp` that exchange()
  // has no entry for.
  const Economy::Exchange& x = *Economy::exchange(cp);
  dl::GameObject* from = cp == 1 ? w1 : cp == 2 ? w2 : cp == 3 ? w3 : w4;
  if (c && coinePanel) {
    dl::Random& r = dl::Engine::get().random();
    const dl::Vec2 start = from ? from->position() : coinePanel->obj().position();
    // The coins fly to the GP label. Without one they are sent back to where they start.
    const dl::Vec2 goal = s_gp ? s_gp->obj().position() : start;
    for (int k = 0; k < x.flying; ++k) {
      dl::GameObject& coin = scene().instantiate(*c, &coinePanel->obj());
      coin.setActive(true);
      coin.setPosition({start.x + r.range(-30.0f, 30.0f), start.y + r.range(-30.0f, 30.0f)});
      coin.setRotation(0);
      if (CoinMove* m = coin.get<CoinMove>()) {
        m->ep = goal;
        m->move = true;
        m->st = 10 * k;
        m->extra = x.gp;
        m->count = x.flying;
      }
    }
  }
  // The coins are taken and stored at once, while the GP follow after x.delay. Until then `incc`
  // holds the amount owed.
  coins -= x.coins;
  PlayerRecord::setCoins(coins);
  incc = x.gp;
  // Called by name, so the string has to match the name incCoins() is known by.
  invoke("incCoins", x.delay);
  if (s_coins) s_coins->text = std::to_string(coins) + " C ";
  play(coin_sound);
}

void MissionController::incCoins() {
  incAmmount(incc);
  // Back to 0 after the payout, which lets addCoin() accept the next exchange.
  incc = 0;
}

void MissionController::openBuilderPanel() {
  bp_open = !bp_open;
  flag(bset, "open", bp_open);
}

void MissionController::setBuilder(int bid) {
  // A refused builder leaves the panel open for another choice and keeps the current one.
  if (Economy::Answer no = Economy::builderRefusal(bid, ctx().shared().current_max)) return showToast(no->text, 2);
  flag(bset, "open", false);
  bp_open = false;
  sbuilder = bid;
  if (items.size() > 10 && items[10]) items[10]->sprite = "builder_" + std::to_string(bid);
}

// Comparing with exactly 1 works because reload() writes a plain 1 in its last step instead of a
// computed fraction. A missing picture counts as not ready, which callers lean on when they index
// `items` afterwards.
bool MissionController::panelReady(int item) const {
  return static_cast<int>(items.size()) > item && items[static_cast<size_t>(item)] &&
         items[static_cast<size_t>(item)]->fillAmount == 1;
}

void MissionController::refillAll() {
  if (Economy::Answer no = Economy::supportRefusal(ctx().shared().refiller_loading_time, sbuilder, panelReady(8),
                                                   "Mega re-filler is still loading"))
    return showToast(no->text, 2);
  bool started = false;
  for (auto& [site, h] : at_guns) {
    Gun* g = h.get();
    // Each gun is asked for separately, so one that is refused does not stop those after it.
    if (!g || !economy().megaRefill(*g)) continue;
    // The reload starts with the first gun that is accepted. If none is, the button stays ready
    // and the player has lost nothing.
    if (!started) {
      startRoutine(reload(items[8], ctx().shared().refiller_loading_time));
      started = true;
    }
    g->refill();
  }
}

// Works as refillAll() does, with picture 9 and the booster's own loading time, so the two actions
// reload independently.
void MissionController::boostAll() {
  if (Economy::Answer no = Economy::supportRefusal(ctx().shared().megabooster_loading_time, sbuilder, panelReady(9),
                                                   "Mega booster is still loading"))
    return showToast(no->text, 2);
  bool started = false;
  for (auto& [site, h] : at_guns) {
    Gun* g = h.get();
    if (!g || !economy().megaBoost(*g)) continue;
    if (!started) {
      startRoutine(reload(items[9], ctx().shared().megabooster_loading_time));
      started = true;
    }
    g->startBoosting();
  }
}

// Real time, whatever the speed or the pause: the button fills over T seconds in tenths.
dl::Routine MissionController::reload(dl::Image* picture, int seconds) {
  // Held as a handle and looked up again at each step, because the picture may be destroyed while
  // the routine waits.
  dl::Handle<dl::Image> pic = picture;
  if (pic) {
    pic->color = {1, 1, 1, 0};
    pic->fillAmount = 0;
  }
  // Ten steps a second: 30 seconds make 300 steps, and a time of 0 still gives 10, which also
  // keeps the division below away from zero.
  const int steps = 10 * std::max(seconds, 1);
  for (int x = 0; x < steps; ++x) {
    if (dl::Image* p = pic.get()) {
      if (x == steps - 1) {
        p->color.a = 1;
        p->fillAmount = 1;
      } else {
        // The opacity starts at 0.5 and is full from step 50, five seconds in, while the fill goes
        // on: step 150 of 300 shows 0.5.
        p->color.a = std::min(1.0f, 0.5f + static_cast<float>(x) * 0.01f);
        p->fillAmount = static_cast<float>(x) / static_cast<float>(steps);
      }
    }
    co_await dl::seconds(0.1);
  }
}

// The stored flag is true while the music is muted, and setUpMission() reads it, so the choice
// carries over to the next battle. Unmuting goes back to the volume in the player's settings.
void MissionController::onoffMusic() {
  dl::AudioPlayer* m = music();
  if (PlayerRecord::ingmm()) {
    PlayerRecord::setIngmm(false);
    if (m) m->setVolume(PlayerRecord::mv());
    if (items.size() > 11 && items[11]) items[11]->color = kWhite;
  } else {
    PlayerRecord::setIngmm(true);
    if (m) m->setVolume(0);
    if (items.size() > 11 && items[11]) items[11]->color = kDimmed;
  }
}

// The same toggle for the effects, which are shared players: the volume is set on each one, and
// picture 12 shows the state.
void MissionController::onoffSound() {
  if (PlayerRecord::ingfxv()) {
    PlayerRecord::setIngfxv(false);
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(PlayerRecord::fxv());
    if (items.size() > 12 && items[12]) items[12]->color = kWhite;
  } else {
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(0);
    PlayerRecord::setIngfxv(true);
    if (items.size() > 12 && items[12]) items[12]->color = kDimmed;
  }
}
