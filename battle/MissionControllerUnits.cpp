// The session's events as the scene shows them, and what the units ask of the battle: the sites,
// the option ring and the effect sounds.
#include "battle/MissionController.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/Palette.h"
#include "units/Gun.h"
#include "units/RingPlacement.h"
#include "units/Tile.h"

namespace {
// Inherits the call operator of each lambda it is built from, so std::visit picks the handler by
// overload resolution on the event's type. An event type that no handler accepts stops the build
// instead of being dropped at run time.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets applyOne write Overloaded{...} without naming the lambdas' types, which have no names to
// spell out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

// Events take effect in list order, all against the same site. The site may be null, as when
// cycleTargeting finds no open ring, but the handlers that build, buy, sell, attach, refuel,
// boost, retarget or open the ring dereference it unchecked, so a list holding such an event needs
// a real tile.
void MissionController::apply(const BattleSession::Events& events, Tile* site) {
  for (const BattleSession::Event& e : events) applyOne(e, site);
}

void MissionController::applyOne(const BattleSession::Event& e, Tile* site) {
  using S = BattleSession;
  std::visit(Overloaded{
                 [&](const S::Refused& no) { refused(no); },
                 [&](const S::Cue& cue) { playCue(cue); },
                 [&](const S::Highlight& h) { highlightSpec(h.item, h.on); },
                 [&](const S::GunPicked& p) {
                   if (p.id < static_cast<int>(hud.g_select.size()) && hud.g_select[static_cast<size_t>(p.id)])
                     hud.g_select[static_cast<size_t>(p.id)]->setBool("f", true);
                   if (!sounds.clips.empty()) dl::play(sounds.clips[0]);
                   blinkFreePads(true);
                 },
                 [&](const S::GunDropped& d) {
                   // A negative id clears the highlight of every button but leaves the pads'
                   // blinking as it is; id 2 clears button 2 alone and stops the blinking.
                   for (size_t i = 0; i < hud.g_select.size(); ++i)
                     if (hud.g_select[i] && (d.id < 0 || static_cast<int>(i) == d.id))
                       hud.g_select[i]->setBool("f", false);
                   if (d.id >= 0) blinkFreePads(false);
                 },
                 [&](const S::PadsBlink& b) { blinkFreePads(b.on); },
                 [&](const S::UnitsCleared&) {
                   stage.cen.clear();
                   // The list was emptied in place. The kept order is matched by frame, list size
                   // and key changes, so without this a list refilled to the same size within the
                   // frame could be served pointers to the old units.
                   byProgress_.invalidate();
                   stage.hbar.clear();
                   stage.atp = 0;
                 },
                 [&](const S::PadsOffered&) { offerSites(); },
                 [&](const S::OfferEnded&) { hideOfferedSites(); },
                 [&](const S::PadBought&) {
                   site->pad->color = {1, 1, 1, 1};
                   site->pad->sprite = "pad";
                   playCue(Cue::PadBought);
                 },
                 [&](const S::Build& b) { buildOn(*site, b.id); },
                 [&](const S::Attach& a) { attachOn(*site, a.booster); },
                 [&](const S::RingOpened&) { openRing(*site); },
                 [&](const S::RingClosed&) { closeRing(); },
                 [&](const S::Sold&) { sellOn(*site); },
                 [&](const S::Refill&) { jobRefused(site->gun->refill()); },
                 [&](const S::Boost&) { jobRefused(site->gun->startBoosting()); },
                 [&](const S::TargetingSet& t) {
                   // The mode is stored first because showTargeting reads it back from the gun for
                   // both the ring label and the corner mark.
                   site->gun->targeting = t.mode;
                   showTargeting(*site->gun.get());
                 },
                 [&](const S::PhaseStarted&) { phaseStarted(); },
                 [&](const S::PhaseEnded& p) {
                   closePhase();
                   markPhaseEnd();
                   if (p.startNext) startMission();
                 },
                 [&](const S::MissionEnded&) {
                   finMission();
                   if (session.life <= 0 && hud.level_display) hud.level_display->text = "GAME OVER";
                 },
                 [&](const S::LifeLost&) {
                   if (sounds.lost_life) sounds.lost_life->play();
                 },
             },
             e);
}

// Sound and toast are independent: a refusal with zero seconds can still buzz, and one without a
// buzz can still show its text.
void MissionController::refused(const BattleSession::Refused& no) {
  if (no.buzz && sounds.clips.size() > 2 && sounds.clips[2]) sounds.clips[2]->play();
  if (no.seconds > 0) showToast(no.text, no.seconds);
}

// A gun's job calls return null when the job is taken and the reason as text otherwise, so null
// shows nothing.
void MissionController::jobRefused(const char* why) {
  if (why) showToast(why, 2);
}

// The session decides on a snapshot of the tile, and the events it answers with are applied to
// that same tile.
void MissionController::siteTapped(Tile& t) {
  const BattleSession::Site s{t.obj().name, t.gun.get(), t.pad != nullptr, t.pad && t.pad->enabled, t.offered()};
  apply(session.tapSite(s), &t);
}

void MissionController::siteFrame(Tile& t, int frame) {
  // Drops the flag openRing raises, on frames 0, 10, 20 and so on, even for a tile that has no
  // pad.
  if (frame % 10 == 0 && stage.gun_options_animation) stage.gun_options_animation->setBool("f", false);
  if (!t.pad) return;
  const dl::Color tint = Palette::padTint(t.offered(), session.choosing && !t.gun && t.hasPad());
  // Only the tint is replaced; the pad keeps its current alpha.
  t.pad->color = {tint.r, tint.g, tint.b, t.pad->color.a};
}

// The id indexes the gun templates unchecked, so it must name an existing, non-null entry.
void MissionController::buildOn(Tile& t, int id) {
  if (t.drop) t.drop->play();
  dl::GameObject& built = scene().instantiate(*stage.glist[static_cast<size_t>(id)]);
  built.setActive(true);
  built.setPosition(t.obj().position());
  built.setRotation(0);
  t.gun = built.get<Gun>();
  if (Gun* g = t.gun.get()) g->field = this;
  // The gun is registered under the tile's name, the same key ringTile uses to get from the
  // session back to a tile.
  session.placeGun(t.obj().name, t.gun.get());
  playCue(Cue::GunBuilt);
  if (t.pad)
    if (auto* blink = t.pad->obj().get<dl::Animator>()) blink->setBool("f", false);
}

void MissionController::attachOn(Tile& t, bool booster) {
  Gun& g = *t.gun.get();
  if (booster) jobRefused(g.makeUpdate(300, std::make_shared<Gun::BoostAttach>()));
  else jobRefused(g.makeUpdate(300, std::make_shared<Gun::OilCompAt>()));
}

void MissionController::sellOn(Tile& t) {
  if (t.drop) t.drop->play();
  // The object is destroyed through the handle before the handle is emptied; the null gun is what
  // makes the tile count as free again.
  if (Gun* g = t.gun.get()) scene().destroy(&g->obj());
  t.gun = nullptr;
  playCue(Cue::GunSold);
}

// Finds the tile by name, so site names must be unique: the first match wins. Null means no site
// is set or none bears the name.
Tile* MissionController::ringTile() const {
  if (session.optionsSite.empty()) return nullptr;
  for (Tile* t : stage.tiles)
    if (t && t->obj().name == session.optionsSite) return t;
  return nullptr;
}

void MissionController::ringButton(int option) {
  Tile* t = ringTile();
  if (!t) return;
  dl::logDebug("ring button: " + std::to_string(option));
  apply(session.ringAction(option, t->gun.get()), t);
}

void MissionController::openRing(Tile& site) {
  const dl::Vec2 here = site.obj().position();
  const Gun* gun = site.gun.get();
  // StrongBot compares this with a tile's position for exact equality to tell whose ring is open,
  // so it must stay the unrounded site position.
  stage.rpos = here;
  if (stage.gun_options_animation) stage.gun_options_animation->setBool("f", true);
  if (stage.op3) stage.op3->sprite = gun->fit.b_at ? "boost_white" : "boost_na";
  if (stage.op4_label) stage.op4_label->text = Targeting::name(gun->targeting);
  showRingPrices(*gun);
  if (stage.range_circle) {
    stage.range_circle->setPosition(here);
    // The range is used directly as the scale: range 3 gives 3 on both axes, as in the build
    // preview.
    stage.range_circle->localScale = {gun->range, gun->range};
  }
  if (stage.gun_options) {
    const dl::GameObject* panel = hud.coinePanel ? &hud.coinePanel->obj() : nullptr;
    const auto spot = RingPlacement::measure(dl::Engine::get(), *stage.gun_options, panel).place(here, site.ringSide());
    stage.gun_options->setPosition(spot.at);
    // The coin panel gives way only when the chosen spot would overlap it.
    if (spot.coversPanel) hideCoinPanel();
  }
}

void MissionController::closeRing() {
  // The ring is moved away, not deactivated, and the stored position goes with it so the site no
  // longer reads as open.
  stage.rpos = {-20, -20};
  if (stage.range_circle) stage.range_circle->setPosition({-20, -20});
  if (stage.gun_options) stage.gun_options->setPosition({-200, -200});
}

void MissionController::playCue(Cue cue) {
  const Sounds& k = sounds;
  dl::AudioPlayer* p = nullptr;
  switch (cue) {
    case Cue::LowFuel: p = k.low_fuel; break;
    case Cue::Boost: p = k.boost_sound; break;
    case Cue::Refill: p = k.refill_sound; break;
    case Cue::PadBought: p = k.pad_sound; break;
    // Needs at least two clips; with fewer the cue is silent, like any cue whose player is null.
    case Cue::GunBuilt: p = k.clips.size() > 1 ? k.clips[1] : nullptr; break;
    case Cue::GunSold: p = k.sell_sound; break;
    case Cue::GunClick: p = k.gun_click; break;
    case Cue::RingClick: p = k.gun_btn_click; break;
  }
  if (p) p->play();
}
