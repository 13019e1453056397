#include "units/Tile.h"

#include "battle/MissionController.h"
#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/Visual.h"
#include "shell/Amount.h"
#include "shell/Palette.h"
#include "units/RingPlacement.h"
#include "units/SpriteClick.h"

namespace {
void play(dl::AudioPlayer* p) {
  if (p) p->play();
}
}  // namespace

void Tile::describe(dl::Fields& f) { f.val("n", n); }

void Tile::start() {
  const auto& kids = obj().children();
  if (kids.size() >= 2) {
    pad = kids[0]->get<dl::SpriteRenderer>();
    drop = kids[1]->get<dl::ParticleEffect>();
  }
  if (pad && !pad->enabled) pad->sprite = "spots";
}

void Tile::update() {
  ++sec;
  MissionController* m = MissionController::g;
  if (sec % 10 == 0 && m && m->gun_options_animation) m->gun_options_animation->setBool("f", false);
  if (pad && m) {
    const dl::Color tint = Palette::padTint(offered(), m->choosing && !gun && hasPad());
    pad->color = {tint.r, tint.g, tint.b, pad->color.a};
  }
}

bool Tile::hasPad() const { return pad && pad->enabled && !offered(); }

bool Tile::offered() const { return pad && pad->enabled && static_cast<int>(pad->color.a * 10) == 3; }

int Tile::ringSide() const {
  const std::string& name = obj().name;
  const auto open = name.find('('), close = name.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return -1;
  try {
    return std::stoi(name.substr(open + 1, close - open - 1)) >= 104 ? 1 : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

void Tile::onTap() {
  MissionController* m = MissionController::g;
  if (!m || m->finish) return;
  if (!gun) {
    if (m->choosing) buildPicked();
    else tapEmpty();
    return;
  }
  if (m->booster_choose) attach(true);
  else if (m->oilc_choose) attach(false);
  else toggleRing();
}

void Tile::tapEmpty() {
  MissionController& m = *MissionController::g;
  if (!pad) return;
  if (!offered()) {
    m.endPadPlacement(true);
    return;
  }
  if (m.gp < 1000) {
    m.refuse();
    m.endPadPlacement(false);
    return;
  }
  pad->color = {1, 1, 1, 1};
  m.gp -= 1000;
  pad->sprite = "pad";
  play(m.pad_sound);
}

void Tile::buildPicked() {
  MissionController& m = *MissionController::g;
  if (!pad || !pad->enabled) return;
  dl::GameObject* tmpl = m.pick >= 0 && m.pick < static_cast<int>(m.glist.size()) ? m.glist[static_cast<size_t>(m.pick)] : nullptr;
  Gun* proto = tmpl ? tmpl->get<Gun>() : nullptr;
  if (!proto) return;
  if (m.gp < proto->vlu) {
    m.refuse();
    m.showToast("Insufficient coins", 2);
    return;
  }
  if (drop) drop->play();
  dl::GameObject& built = scene().instantiate(*tmpl);
  built.setActive(true);
  built.setPosition(obj().position());
  built.setRotation(0);
  gun = built.get<Gun>();
  m.gp -= proto->vlu;
  m.addGun(obj().name, gun.get());
  if (m.clips.size() > 1 && m.clips[1]) m.clips[1]->play();
  if (pad)
    if (auto* blink = pad->obj().get<dl::Animator>()) blink->setBool("f", false);
}

void Tile::attach(bool booster) {
  MissionController& m = *MissionController::g;
  Gun& g = *gun.get();
  m.closeRing();
  const int highlight = booster ? 1 : 2;
  auto refuse = [&](const std::string& why) {
    (booster ? m.booster_choose : m.oilc_choose) = false;
    m.highlightSpec(highlight, false);
    m.showToast(why, 2);
  };
  if (m.continuing && m.sbuilder != 4) return refuse("This builder can't work during the battle");
  if (booster && !(g.max_b_time > 0)) return refuse("This component isn't suitable for this gun");
  if (booster ? g.b_at : g.oc1_at) return refuse("This component is already attached to the gun");
  const int price = booster ? 2 * g.vlu : g.vlu;
  if (m.gp < price) return refuse("Insufficient coins (" + std::to_string(price) + ")");
  // A job that would be refused takes no GP.
  if (!g.canTakeJob()) {
    if (!g.updating) m.showToast("Sam can do only one job at a time", 2);
    return;
  }
  m.gp -= price;
  if (booster) g.makeUpdate(300, std::make_shared<BoostAttach>());
  else g.makeUpdate(300, std::make_shared<OilCompAt>());
}

void Tile::toggleRing() {
  MissionController& m = *MissionController::g;
  play(m.gun_click);
  const dl::Vec2 here = obj().position();
  if (m.rpos.x == here.x && m.rpos.y == here.y) {
    m.closeRing();
    return;
  }
  MissionController::current_choosed = this;
  m.rpos = here;
  if (m.gun_options_animation) m.gun_options_animation->setBool("f", true);
  if (m.op3) m.op3->sprite = gun->b_at ? "boost_white" : "boost_na";
  if (m.range_circle) {
    m.range_circle->setPosition(here);
    m.range_circle->localScale = {gun->range, gun->range};
  }
  if (m.gun_options) {
    const dl::GameObject* panel = m.coinePanel ? &m.coinePanel->obj() : nullptr;
    const auto spot = RingPlacement::measure(dl::Engine::get(), *m.gun_options, panel).place(here, ringSide());
    m.gun_options->setPosition(spot.at);
    if (spot.coversPanel) m.hideCoinPanel();
  }
}

void Tile::option(int bid) {
  MissionController& m = *MissionController::g;
  dl::logDebug("click  " + std::to_string(bid));
  play(m.gun_btn_click);
  Gun* g = gun.get();
  if (!g) return;
  if (bid == 1) {
    sell();
  } else if (bid == 2) {
    // A full tank takes nothing, so it is neither charged nor sent to a builder.
    if (g->fullTank()) return m.showToast("The tank is already full", 2);
    dl::logDebug("spclick_2  1");
    if (m.gp < g->vlu / 4) return m.showToast("Insufficient coins in the wallet", 2);
    dl::logDebug("spclick_2  2");
    if (g->updating) return m.showToast("Gun is still being updating", 2);
    dl::logDebug("spclick_2  3");
    // Sam busy would refuse the job: refuse before charging so no GP is lost.
    if (!g->canTakeJob()) return m.showToast("Sam can do only one job at a time", 2);
    m.gp -= g->vlu / 4;
    g->refill();
  } else if (bid == 3) {
    if (!g->b_at) return m.showToast("Booster component must be attached to the gun", 2);
    if (m.gp < g->vlu / 2) return m.showToast("Insufficient coins in the wallet", 2);
    if (g->boost_time != 0) return m.showToast("Gun is already boosted", 2);
    if (!(g->max_b_time > 0)) return m.showToast("This gun can't be boosted", 2);
    // A gun low on fuel ignores a boost: it is not charged for one.
    if (g->lowFuel()) return m.showToast("Low on fuel: refill the gun first", 2);
    m.gp -= g->vlu / 2;
    g->startBoosting();
  } else {
    return;
  }
  m.closeRing();
}

void Tile::sell() {
  MissionController& m = *MissionController::g;
  Gun* g = gun.get();
  if (drop) drop->play();
  m.gp = Amount::add(m.gp, g->vlu / 2);
  m.removeGun(obj().name);
  scene().destroy(&g->obj());
  gun = nullptr;
  if (m.sell_sound) m.sell_sound->play();
}

void Tile::BoostAttach::execute(Gun& s) {
  s.b_at = true;
  s.gimg = s.boost_attach;
  s.o_rate += s.o_rate / 4;
  s.rate += s.rate / 4;
  s.o_pow *= 1.25f;
  s.o_speed *= 1.25f;
  s.pow *= 1.25f;
  s.speed *= 1.25f;
  s.setTurretSprite(s.gimg);
}

void Tile::OilCompAt::execute(Gun& s) {
  s.oil_cost = 0.0075f;
  s.oc1_at = true;
  if (s.oil_tank) s.oil_tank->obj().setActive(true);
}

void SpriteClick::onTap() {
  if (Tile* t = MissionController::current_choosed) t->option(bid);
}
