// Phases of a battle: the phase list from the wave table, the spawn queue of a started phase, the
// spawners that turn its entries into units, and the end of a phase.
#include <array>

#include "battle/ActRules.h"
#include "battle/BattleCommands.h"
#include "battle/MissionController.h"
#include "battle/WaveTable.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "shell/GlobalData.h"
#include "units/Enemy.h"
#include "units/ProBar.h"

namespace {
// Health-bar proportions per kind: the width factor halves as the kind's health doubles, so bars
// of every kind come out about as long.
struct BarShape {
  // The width factor is multiplied by fhealth and 0.2 in spawn: health 100 with factor 1/2 gives
  // 10, and health 200 with factor 1/4 gives 10 as well.
  float w, h;
};
// The row index is the kind, so the order must match the wave table's kinds. A kind added without
// a row would be zero-filled and get a bar of no size.
constexpr std::array<BarShape, dl::WaveTable::kKinds> kBars = {{{1.0f / 2, 0.5f},
                                                                {1.0f / 4, 0.6f},
                                                                {1.0f / 8, 0.7f},
                                                                {1.0f / 16, 0.8f},
                                                                {1.0f / 32, 0.9f},
                                                                {1.0f / 256, 1.0f},
                                                                {1.0f / 2, 0.5f},
                                                                {1.0f / 4, 0.6f},
                                                                {1.0f / 8, 0.7f},
                                                                {1.0f / 16, 0.8f}}};

}  // namespace

// Appends to session.ml without clearing it, so the list must be empty beforehand or the phases
// would appear twice.
void MissionController::buildPhaseList() {
  const std::vector<dl::GameObject*>& elist = stage.elist;
  for (const dl::WavePhase& p : dl::WaveTable::phases(ctx().shared().mis, ctx().shared().act)) {
    std::vector<dl::GameObject*> ens;
    std::vector<int> count, gap, powers;
    for (const dl::WaveEntry& e : p.entries) {
      // An unknown kind is stored as null instead of being skipped, which keeps the four lists
      // aligned: entry i of each describes the same group.
      ens.push_back(e.kind >= 0 && e.kind < static_cast<int>(elist.size()) ? elist[static_cast<size_t>(e.kind)]
                                                                           : nullptr);
      count.push_back(e.count);
      gap.push_back(e.gap);
      powers.push_back(e.power);
    }
    // The powers are kept for a shielded phase alone; elsewhere the optional stays empty, which
    // differs from a list of zeros.
    std::optional<std::vector<int>> pw;
    if (p.shielded) pw = std::move(powers);
    session.ml.emplace_back(std::move(ens), std::move(count), std::move(gap), p.air, std::move(pw));
  }
}

void MissionController::startMission() {
  // Mission 0 is the demo and does not count as real; unitDown uses the same test before it
  // credits a kill.
  session.real = ctx().shared().mis != 0;
  // The session knows units by name, so it is handed a function that reads the name from the
  // prefab. The nulls that buildPhaseList may store become empty names.
  apply(session.startPhase([](const dl::GameObject* e) { return e ? e->get<Enemy>()->sname : std::string(); }));
  showPhase();
}

void MissionController::showPhase() {
  if (hud.level_display)
    hud.level_display->text = "PHASE " + std::to_string(session.level) + "/" + std::to_string(session.ml.size());
}

// The session has queued the phase's units and counted it; the scene shows it and starts its clock.
void MissionController::phaseStarted() {
  const std::vector<MDetails>& ml = session.ml;
  // The level counts from 1 and has already been raised: level 1 shows ml[0], and ml[level] is the
  // phase after it. In the last of three phases level is 3, equal to the size, so the text for the
  // next phase stays empty.
  const MDetails& d = ml[static_cast<size_t>(session.level) - 1];
  if (!sounds.clips.empty() && sounds.clips[0]) sounds.clips[0]->play();
  stage.drawAT = d.air;
  if (hud.next) {
    hud.next->text = "";
    if (session.level < static_cast<int>(ml.size())) {
      hud.next->text = "NEXT : ";
      BattleSession::describePhase(hud.next->text, ml[static_cast<size_t>(session.level)], "(shielded)");
    }
  }
  // The watch opens before the lead-in runs, so it covers the phase from its start; closePhase
  // ends it and takes the report.
  leakWatch_.begin();
  invoke("enComing", kLeadInSeconds);
}

void MissionController::enComing() { session.leadInOver(); }

void MissionController::spawn(int kind, bool shielded) {
  const std::vector<dl::GameObject*>& elist = stage.elist;
  // Returning here leaves eid and the unit lists untouched, so a kind without a prefab leaves no
  // gap in the numbering.
  if (kind < 0 || kind >= static_cast<int>(elist.size()) || !elist[static_cast<size_t>(kind)]) return;
  dl::GameObject& unit = scene().instantiatePooled(*elist[static_cast<size_t>(kind)]);
  unit.setActive(true);
  Enemy* e = unit.get<Enemy>();
  if (!e) return;
  e->field = this;
  e->eid = session.eid;
  // The night factor and the shield factor multiply, so a shielded unit in act 2 carries both.
  // Current and full health are scaled together to keep their ratio.
  if (ctx().shared().act == 2) {
    e->health *= ActRules::kNightHealth;
    e->fhealth *= ActRules::kNightHealth;
  }
  if (shielded) {
    if (e->shield) e->shield->play();
    e->fhealth *= ActRules::kShieldHealth;
    e->health *= ActRules::kShieldHealth;
    // The shielded value replaces the plain one when it is above zero; unitDown later passes vlu
    // on for the kill.
    if (e->svlu > 0) e->vlu = e->svlu;
  }
  ProBar* bar = nullptr;
  if (stage.pb) {
    dl::GameObject& b = scene().instantiatePooled(*stage.pb);
    b.setActive(true);
    const BarShape shape = kBars[static_cast<size_t>(kind)];
    const float w = shielded ? shape.w / 10 : shape.w;
    // Must come after the health factors, since the width is taken from the final fhealth. The
    // tenfold narrowing offsets a shielded unit's larger health: in kind 0, fhealth 1000 gives
    // 1000 * 0.2 * 0.05 = 10.
    b.localScale = {static_cast<float>(e->fhealth) * 0.2f * w, shape.h};
    bar = b.get<ProBar>();
  }
  stage.cen.push_back(e);
  // The order by progress is held over between uses and must be dropped when a unit joins.
  byProgress_.invalidate();
  // Pushed even when null: healthBar uses the unit's eid as the index here, so each numbered unit
  // needs its slot, and eid rises once per push.
  stage.hbar.push_back(bar);
  ++session.eid;
}

// Gives null for an id out of range, for a unit made without a bar and for a bar that is gone, so
// the result needs a check before use.
ProBar* MissionController::healthBar(int eid) const {
  if (eid < 0 || eid >= static_cast<int>(stage.hbar.size())) return nullptr;
  return stage.hbar[static_cast<size_t>(eid)].get();
}

// A demo kill earns nothing but still goes through unitGone, so its phases can end. The events are
// applied last, so the log shows the counts as unitGone left them.
void MissionController::unitDown(const Enemy& e) {
  session.real = ctx().shared().mis != 0;
  if (session.real) session.unitKilled(e.vlu);
  BattleSession::Events events = session.unitGone();
  if (dl::logsVerbose())
    dl::logVerbose("unit gone: " + e.obj().name + " (" + std::to_string(session.dcount) + " of " +
                   std::to_string(session.phase_e_count) + " this phase)");
  apply(events);
}

void MissionController::unitThrough(const Enemy& e) {
  std::string kind = e.obj().name;
  // Looks up the prefab with the same sname and reports its name, so units of one kind are grouped
  // under one name. The unit's own object name serves when no prefab matches.
  for (const dl::GameObject* t : stage.elist)
    if (const Enemy* proto = t ? t->get<Enemy>() : nullptr; proto && proto->sname == e.sname) kind = t->name;
  // The leak is noted before the session's events are applied: if those end the mission,
  // closePhase takes the report at once and this unit must already be in it.
  leakWatch_.gotThrough(e, kind);
  apply(session.unitThrough());
  if (hud.left) hud.left->text = std::to_string(session.life) + " LIFES LEFT";
}

void MissionController::closePhase() {
  if (ctx().shared().mis == 0) return;
  leaks.report = leakWatch_.finish(session.level, *this);
  // The serial changes with each report, so a new one can be told from the last even when their
  // contents are equal.
  ++leaks.serial;
}

void MissionController::markPhaseEnd() {
  dl::Engine& e = dl::Engine::get();
  // The line is built just when the engine is observed, and the demo is left out. finMission calls
  // this last, so the line sees the graded result.
  if (ctx().shared().mis != 0 && e.observed()) e.checkpoint(battleLine(*this));
}

// Binds methods to text names. The names enComing and incCoins are also passed to invoke, so
// renaming one means changing both places.
void MissionController::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<MissionController>();
  ops.op<MissionController>("startMission", &MissionController::startMission);
  ops.op<MissionController>("enComing", &MissionController::enComing);
  ops.op<MissionController>("finMission", &MissionController::finMission);
  ops.op<MissionController>("typeMsg", &MissionController::typeMsg);
  ops.op<MissionController>("setGunsAndSpecs", &MissionController::setGunsAndSpecs);
  ops.op<MissionController>("chooseGun", &MissionController::chooseGun);
  ops.op<MissionController>("chooseSpec", &MissionController::chooseSpec);
  ops.op<MissionController>("resetPanel", &MissionController::resetPanel);
  ops.op<MissionController>("cycleTargeting", &MissionController::cycleTargeting);
  ops.op<MissionController>("openCoinpanel", &MissionController::openCoinpanel);
  ops.op<MissionController>("closeCoinPanel", &MissionController::closeCoinPanel);
  ops.op<MissionController>("addCoin", &MissionController::addCoin);
  ops.op<MissionController>("incCoins", &MissionController::incCoins);
  ops.op<MissionController>("openBuilderPanel", &MissionController::openBuilderPanel);
  ops.op<MissionController>("setBuilder", &MissionController::setBuilder);
  ops.op<MissionController>("refillAll", &MissionController::refillAll);
  ops.op<MissionController>("boostAll", &MissionController::boostAll);
  ops.op<MissionController>("onoffMusic", &MissionController::onoffMusic);
  ops.op<MissionController>("onoffSound", &MissionController::onoffSound);
  // showToast takes a duration as well, so a small wrapper passes the text on and fixes the
  // duration at 2.
  ops.add(MissionController::kKind, "showToast",
          [](dl::Behaviour& b, const dl::Arg& a) { static_cast<MissionController&>(b).showToast(a.s, 2); });
  // Spawners by the names the queue stores: a kind's plain and shielded variants.
  for (int k = 0; k < dl::WaveTable::kKinds; ++k) {
    // A label X yields initX and initX_sheild. The spelling of the suffix is part of the name and
    // must match the queue's. The kind is captured by value because the loop variable is gone when
    // a spawner runs.
    const std::string name = std::string("init") + dl::WaveTable::kindLabel(k);
    ops.add(MissionController::kKind, name,
            [k](dl::Behaviour& b, const dl::Arg&) { static_cast<MissionController&>(b).spawn(k, false); });
    ops.add(MissionController::kKind, name + "_sheild",
            [k](dl::Behaviour& b, const dl::Arg&) { static_cast<MissionController&>(b).spawn(k, true); });
  }
}
