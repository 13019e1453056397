// The battle's panel as the scene shows it: the build panel and its picks, the coin exchange, the
// builders, the two support actions with their reload, and the in-battle mute toggles.
#include <algorithm>

#include "battle/MissionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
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
// About 0.39 on the 0 to 1 scale. offerSites gives it to the pads it turns on, so they look
// fainter than the opaque kWhite.
constexpr float kOfferedAlpha = 100.0f / 255.0f;

void flag(dl::Animator* a, const char* f, bool on) {
  if (a) a->setBool(f, on);
}

// Panel pictures 0..7: the guns in gun-id order, then the components, as the catalogue lists them.
std::vector<std::string> panelItems() {
  std::vector<std::string> keys;
  for (const Catalogue::Gun& g : ctx().catalogue().guns()) keys.push_back(g.key);
  for (const Catalogue::Component& c : ctx().catalogue().components()) keys.push_back(c.key);
  return keys;
}

}  // namespace

void MissionController::hideOfferedSites() {
  for (Tile* t : stage.tiles)
    if (t && t->offered()) t->pad->enabled = false;
}

void MissionController::offerSites() {
  for (Tile* t : stage.tiles) {
    // A pad that is already enabled keeps its own colour, so a second call in a row changes
    // nothing.
    if (!t || !t->pad || t->pad->enabled) continue;
    t->pad->enabled = true;
    t->pad->color = {1, 1, 1, kOfferedAlpha};
  }
}

// An index outside spec_select is ignored, so a caller may pass a negative number when nothing is
// picked.
void MissionController::highlightSpec(int i, bool on) {
  if (i >= 0 && i < static_cast<int>(hud.spec_select.size())) flag(hud.spec_select[static_cast<size_t>(i)], "f", on);
}

// Blinks the pads a gun can still go on: enabled, without a gun, and not merely on offer. A pad
// whose object has no Animator is passed over by flag.
void MissionController::blinkFreePads(bool on) {
  for (Tile* t : stage.tiles)
    if (t && !t->gun && t->pad && t->pad->enabled && !t->offered()) flag(t->pad->obj().get<dl::Animator>(), "f", on);
}

// Brings the panel in line with what the player owns. One index addresses items, locks and gpr
// alike: the catalogue's keys come first, then 8 for the re-filler, 9 for the booster and 10 for
// the builder. Each list is checked for length and null on its own, so a scene that lacks a
// picture still gets the rest.
void MissionController::setGunsAndSpecs() {
  auto open = [this](size_t i) {
    if (i < hud.items.size() && hud.items[i]) hud.items[i]->color = kWhite;
    if (i < hud.locks.size() && hud.locks[i]) hud.locks[i]->setActive(false);
  };
  const std::vector<std::string> keys = panelItems();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!ctx().shared().unlocked(keys[i])) continue;
    open(i);
    // This label is also the lock state of a gun: chooseGun treats a text of "-" as locked, so a
    // gun cannot be picked until its label has been written here.
    if (i < hud.gpr.size() && hud.gpr[i]) hud.gpr[i]->text = ctx().catalogue().battleLabel(keys[i]);
  }
  if (ctx().shared().refiller_loading_time != PlayerRecord::Bank::kNotBought) open(8);
  if (ctx().shared().megabooster_loading_time != PlayerRecord::Bank::kNotBought) open(9);
  // Bounds the stored rank to the four builder pictures: 0 gives builder 1 and 7 gives builder 4.
  // The battle starts with the best builder owned.
  const int best = std::clamp(ctx().shared().current_max, 1, 4);
  if (hud.items.size() > 10 && hud.items[10]) hud.items[10]->sprite = "builder_" + std::to_string(best);
  session.sbuilder = best;
  // The tests overlap on purpose of rank: with best 2, builders 4 and 3 get the lock picture and 2
  // keeps its own; with best 4 nothing is locked.
  if (hud.b4 && best <= 3) hud.b4->sprite = "builder_4_lock";
  if (hud.b3 && best <= 2) hud.b3->sprite = "builder_3_lock";
  if (hud.b2 && best <= 1) hud.b2->sprite = "builder_2_lock";
}

void MissionController::chooseGun(const std::string& n) {
  const int id = GunUpdateDetails::idOf(n);
  // The range checks must stay ahead of the indexing, as a negative id would otherwise become a
  // huge size_t. A missing label counts as locked too; the session still receives the pick and
  // decides what follows.
  const bool locked = id < 0 || id >= static_cast<int>(hud.gpr.size()) || !hud.gpr[static_cast<size_t>(id)] ||
                      hud.gpr[static_cast<size_t>(id)]->text == "-";
  dl::play(sounds.gbtn_click);
  apply(session.pickGun(id, locked));
}

void MissionController::chooseSpec(int id) {
  dl::play(sounds.gbtn_click);
  // Ids 3, 2 and 1 map to the oil, booster and gun pad components; another id comes out as not
  // unlocked.
  const bool unlocked = id == 3   ? ctx().shared().unlocked(GlobalData::OILCOMPONENT)
                        : id == 2 ? ctx().shared().unlocked(GlobalData::BOOSTER)
                                  : id == 1 && ctx().shared().unlocked(GlobalData::GUNPAD);
  apply(session.pickComponent(id, unlocked));
}

void MissionController::resetPanel() { apply(session.dropPicks()); }

// The innermost thing open goes first: the pick, the ring, the builders, the coin panel; then the
// pause menu opens or closes. The result box is left by its own buttons.
bool MissionController::onBack() {
  // False tells the caller that the press was not used here; the other paths return true, even
  // when nothing was left to close.
  if (menuob) return false;
  if (session.somethingPicked()) {
    resetPanel();
    return true;
  }
  // The position (-20, -20) stands for no open ring, so a difference in one coordinate is enough
  // to count as open.
  if (stage.rpos.x != -20 || stage.rpos.y != -20) {
    apply(session.closeRing());
    return true;
  }
  if (bp_open) {
    // openBuilderPanel is a toggle; with bp_open true it closes the panel.
    openBuilderPanel();
    return true;
  }
  dl::Engine& e = dl::Engine::get();
  // The menu is tried when the coin panel's close control could not be pressed, and not once the
  // mission has finished, so the pause menu cannot open over the result box.
  if (!e.pressControl("closeCoinPanel") && !session.finish) e.pressControl("menuHandle");
  return true;
}

void MissionController::openCoinpanel() {
  // The exchange stays shut in the demo (mission 0) and in missions 1 and 2.
  if (ctx().shared().mis <= 2) return;
  dl::play(ctx().shared().bclick);
  flag(hud.coinePanel, "f", true);
}

void MissionController::closeCoinPanel() {
  dl::play(ctx().shared().bclick);
  flag(hud.coinePanel, "f", false);
}

void MissionController::hideCoinPanel() {
  if (!hud.coinePanel) return;
  hud.coinePanel->setBool("f", false);
  // Snapped rather than slid away, so a tap on the ring that follows at once meets no exchange.
  hud.coinePanel->play("hidden");
}

// The exchange is decided by the session first; a refusal returns before a coin flies or the bank
// is written.
void MissionController::addCoin(int cp) {
  const auto answer = session.exchange(cp);
  if (const auto* no = std::get_if<BattleSession::Refused>(&answer)) return refused(*no);
  const Economy::Exchange& x = std::get<Economy::Exchange>(answer);
  dl::GameObject* offers[] = {hud.offer1, hud.offer2, hud.offer3, hud.offer4};
  // Offers count from 1 and the array from 0, so cp 3 reads offers[2]. The clamp keeps the index
  // within the four entries.
  dl::GameObject* from = offers[std::clamp(cp, 1, 4) - 1];
  if (hud.flying_coin && hud.coinePanel) {
    dl::Random& r = dl::Engine::get().random();
    const dl::Vec2 start = from ? from->position() : hud.coinePanel->obj().position();
    // Without the label to fly to, the goal falls back to the start, so the coins still have a
    // valid target.
    const dl::Vec2 goal = hud.s_gp ? hud.s_gp->obj().position() : start;
    for (int k = 0; k < x.flying; ++k) {
      dl::GameObject& coin = scene().instantiate(*hud.flying_coin, &hud.coinePanel->obj());
      coin.setActive(true);
      coin.setPosition({start.x + r.range(-30.0f, 30.0f), start.y + r.range(-30.0f, 30.0f)});
      coin.setRotation(0);
      if (CoinMove* m = coin.get<CoinMove>()) {
        m->field = this;
        m->ep = goal;
        m->move = true;
        m->st = 10 * k;
        m->extra = x.gp;
        m->count = x.flying;
      }
    }
  }
  // The coin balance is saved and shown at once, while incCoins completes the exchange after the
  // delay. Leaving the battle during the flight therefore does not bring the spent coins back.
  PlayerRecord::Bank::setCoins(session.coins);
  invoke("incCoins", x.delay);
  if (hud.s_coins) hud.s_coins->text = std::to_string(session.coins) + " C ";
  dl::play(sounds.coin_sound);
}

void MissionController::incCoins() {
  session.exchangeArrived();
  showGp();
}

void MissionController::openBuilderPanel() {
  bp_open = !bp_open;
  flag(hud.bset, "open", bp_open);
}

void MissionController::setBuilder(int bid) {
  // On a refusal the panel stays open and the old picture remains, so the player can choose again.
  if (auto no = session.chooseBuilder(bid, ctx().shared().current_max)) return refused(*no);
  flag(hud.bset, "open", false);
  bp_open = false;
  if (hud.items.size() > 10 && hud.items[10]) hud.items[10]->sprite = "builder_" + std::to_string(bid);
}

// The exact comparison with 1 works because reload writes a literal 1 in its last step. A missing
// picture counts as not ready.
bool MissionController::panelReady(int item) const {
  return static_cast<int>(hud.items.size()) > item && hud.items[static_cast<size_t>(item)] &&
         hud.items[static_cast<size_t>(item)]->fillAmount == 1;
}

// The reload starts with the first gun that accepts, and just once however many follow. If no gun
// accepts, the button stays full and the action can be used again at once.
void MissionController::refillAll() {
  if (Economy::Answer no = Economy::supportRefusal(ctx().shared().refiller_loading_time, session.sbuilder,
                                                   panelReady(8), "Mega re-filler is still loading"))
    return showToast(no->text, 2);
  bool started = false;
  for (auto& [site, h] : session.at_guns) {
    Gun* g = h.get();
    if (!g || !session.economy().megaRefill(*g)) continue;
    if (!started) {
      startRoutine(reload(hud.items[8], ctx().shared().refiller_loading_time));
      started = true;
    }
    jobRefused(g->refill());
  }
}

// Follows the same steps as refillAll, with picture 9 and the booster's own loading time, so the
// two actions reload independently.
void MissionController::boostAll() {
  if (Economy::Answer no = Economy::supportRefusal(ctx().shared().megabooster_loading_time, session.sbuilder,
                                                   panelReady(9), "Mega booster is still loading"))
    return showToast(no->text, 2);
  bool started = false;
  for (auto& [site, h] : session.at_guns) {
    Gun* g = h.get();
    if (!g || !session.economy().megaBoost(*g)) continue;
    if (!started) {
      startRoutine(reload(hud.items[9], ctx().shared().megabooster_loading_time));
      started = true;
    }
    jobRefused(g->startBoosting());
  }
}
// Real time, whatever the speed or the pause: the button fills over T seconds in tenths.
dl::Routine MissionController::reload(dl::Image* picture, int seconds) {
  // The routine outlives many frames, so the picture is held by handle and asked for again at each
  // step; if it is gone, the loop just runs out.
  dl::Handle<dl::Image> pic = picture;
  if (pic) {
    pic->color = {1, 1, 1, 0};
    pic->fillAmount = 0;
  }
  // A time of zero or less still takes one second. With 30 seconds there are 300 steps: at x = 50
  // the alpha reaches 1 while the fill is 50/300, about 0.17.
  const int steps = 10 * std::max(seconds, 1);
  for (int x = 0; x < steps; ++x) {
    if (dl::Image* p = pic.get()) {
      // Without this case the fill would stop at 299/300 in that example, and panelReady would
      // refuse the action from then on.
      if (x == steps - 1) {
        p->color.a = 1;
        p->fillAmount = 1;
      } else {
        p->color.a = std::min(1.0f, 0.5f + static_cast<float>(x) * 0.01f);
        p->fillAmount = static_cast<float>(x) / static_cast<float>(steps);
      }
    }
    co_await dl::seconds(0.1);
  }
}

void MissionController::onoffMusic() {
  dl::AudioPlayer* m = music();
  // A true setting means muted. Muting sets the player's volume to 0 and leaves the stored volume
  // alone, so the other branch can restore it from mv().
  if (PlayerRecord::Settings::ingmm()) {
    PlayerRecord::Settings::setIngmm(false);
    if (m) m->setVolume(PlayerRecord::Settings::mv());
    if (hud.items.size() > 11 && hud.items[11]) hud.items[11]->color = kWhite;
  } else {
    PlayerRecord::Settings::setIngmm(true);
    if (m) m->setVolume(0);
    if (hud.items.size() > 11 && hud.items[11]) hud.items[11]->color = kDimmed;
  }
}

// Works like onoffMusic, but on the whole list of effect players, which may hold nulls. Picture 12
// shows the state: dimmed while muted.
void MissionController::onoffSound() {
  if (PlayerRecord::Settings::ingfxv()) {
    PlayerRecord::Settings::setIngfxv(false);
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(PlayerRecord::Settings::fxv());
    if (hud.items.size() > 12 && hud.items[12]) hud.items[12]->color = kWhite;
  } else {
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(0);
    PlayerRecord::Settings::setIngfxv(true);
    if (hud.items.size() > 12 && hud.items[12]) hud.items[12]->color = kDimmed;
  }
}
