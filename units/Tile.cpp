#include "units/Tile.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "shell/Palette.h"
#include "units/Battlefield.h"
#include "units/Economy.h"
#include "units/SpriteClick.h"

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
  Battlefield* m = Battlefield::current;
  if (sec % 10 == 0 && m) m->settleRing();
  if (pad && m) {
    const dl::Color tint = Palette::padTint(offered(), m->choosingGun() && !gun && hasPad());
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
  Battlefield* m = Battlefield::current;
  if (!m || m->finished()) return;
  if (!gun) {
    if (m->choosingGun()) buildPicked();
    else tapEmpty();
    return;
  }
  if (m->choosingComponent(true)) attach(true);
  else if (m->choosingComponent(false)) attach(false);
  else toggleRing();
}

void Tile::tapEmpty() {
  Battlefield& m = *Battlefield::current;
  if (!pad) return;
  if (!offered()) {
    m.endPadPlacement(true);
    return;
  }
  if (m.economy().buyPad()) {
    m.refuse();
    m.endPadPlacement(false);
    return;
  }
  pad->color = {1, 1, 1, 1};
  pad->sprite = "pad";
  m.playCue(Battlefield::Cue::PadBought);
}

void Tile::buildPicked() {
  Battlefield& m = *Battlefield::current;
  if (!pad || !pad->enabled) return;
  dl::GameObject* tmpl = m.pickedGun();
  Gun* proto = tmpl ? tmpl->get<Gun>() : nullptr;
  if (!proto) return;
  if (Economy::Answer no = m.economy().buildGun(*proto)) {
    m.refuse();
    m.showToast(no->text, 2);
    return;
  }
  if (drop) drop->play();
  dl::GameObject& built = scene().instantiate(*tmpl);
  built.setActive(true);
  built.setPosition(obj().position());
  built.setRotation(0);
  gun = built.get<Gun>();
  m.addGun(obj().name, gun.get());
  m.playCue(Battlefield::Cue::GunBuilt);
  if (pad)
    if (auto* blink = pad->obj().get<dl::Animator>()) blink->setBool("f", false);
}

void Tile::attach(bool booster) {
  Battlefield& m = *Battlefield::current;
  Gun& g = *gun.get();
  m.closeRing();
  const int highlight = booster ? 1 : 2;
  auto refuse = [&](const std::string& why) {
    m.dropComponent(booster);
    m.highlightSpec(highlight, false);
    m.showToast(why, 2);
  };
  if (Economy::Answer no = m.economy().attach(g, booster, m.underWay(), m.builder())) {
    // A builder who turns the job down leaves the component picked for another gun.
    if (!no->job) return refuse(no->text);
    if (!no->text.empty()) m.showToast(no->text, 2);
    return;
  }
  if (booster) g.makeUpdate(300, std::make_shared<BoostAttach>());
  else g.makeUpdate(300, std::make_shared<OilCompAt>());
}

void Tile::toggleRing() {
  Battlefield& m = *Battlefield::current;
  m.playCue(Battlefield::Cue::GunClick);
  if (m.ringAt(*this)) {
    m.closeRing();
    return;
  }
  current_choosed = this;
  m.openRing(*this);
}

void Tile::option(int bid) {
  Battlefield& m = *Battlefield::current;
  dl::logDebug("ring button: " + std::to_string(bid));
  m.playCue(Battlefield::Cue::RingClick);
  Gun* g = gun.get();
  if (!g) return;
  if (bid == 1) {
    sell();
  } else if (bid == 2) {
    if (Economy::Answer no = m.economy().refill(*g)) return m.showToast(no->text, 2);
    g->refill();
  } else if (bid == 3) {
    if (Economy::Answer no = m.economy().boost(*g)) return m.showToast(no->text, 2);
    g->startBoosting();
  } else {
    return;
  }
  m.closeRing();
}

void Tile::sell() {
  Battlefield& m = *Battlefield::current;
  Gun* g = gun.get();
  if (drop) drop->play();
  m.economy().sell(*g);
  m.removeGun(obj().name);
  scene().destroy(&g->obj());
  gun = nullptr;
  m.playCue(Battlefield::Cue::GunSold);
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
  if (Tile* t = Tile::current_choosed) t->option(bid);
}
