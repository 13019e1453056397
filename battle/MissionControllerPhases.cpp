// Phases of a battle: the phase list from the wave table, the spawn queue of a started phase, the
// spawners that turn its entries into units, and the end of a phase.
#include <array>

#include "battle/BattleCommands.h"
#include "battle/MissionController.h"
#include "battle/WaveTable.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ops.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shell/GlobalData.h"
#include "units/Enemy.h"
#include "units/ProBar.h"

namespace {
// Health-bar proportions per kind: the width factor halves as the kind's health doubles, so bars
// of every kind come out about as long.
struct BarShape {
  float w, h;
};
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

void appendUnits(std::string& out, const MDetails& d, size_t i, const std::string& shieldWord) {
  const int n = d.count[i];
  const bool shielded = d.powers && (*d.powers)[i] != 0;
  out += std::to_string(n) + " " + (d.ens[i] ? d.ens[i]->name : std::string()) + (shielded ? shieldWord : "") + " " +
         (n > 1 ? "UNITS" : "UNIT");
}
}  // namespace

void MissionController::buildPhaseList() {
  for (const dl::WavePhase& p : dl::WaveTable::phases(ctx().shared().mis, ctx().shared().act)) {
    std::vector<dl::GameObject*> ens;
    std::vector<int> count, gap, powers;
    for (const dl::WaveEntry& e : p.entries) {
      ens.push_back(e.kind >= 0 && e.kind < static_cast<int>(elist.size()) ? elist[static_cast<size_t>(e.kind)]
                                                                           : nullptr);
      count.push_back(e.count);
      gap.push_back(e.gap);
      powers.push_back(e.power);
    }
    std::optional<std::vector<int>> pw;
    if (p.shielded) pw = std::move(powers);
    ml.emplace_back(std::move(ens), std::move(count), std::move(gap), p.air, std::move(pw));
  }
}

void MissionController::describePhase(std::string& out, const MDetails& d, const std::string& shieldWord) {
  const size_t n = d.ens.size();
  if (n < 1 || n > 3) return;
  appendUnits(out, d, 0, shieldWord);
  if (n == 1) return;
  out += " ";
  appendUnits(out, d, 1, shieldWord);
  if (n == 3) out += " and more";
}

bool MissionController::startable() const {
  return !ongoing && !leadIn_ && !finish && level < static_cast<int>(ml.size());
}

void MissionController::startMission() {
  auto refuse = [this] {
    if (clips.size() > 2 && clips[2]) clips[2]->play();
  };
  // The lead-in second before the spawn clock starts counts as running: a second start would
  // drop the units just queued. A battle without phases has nothing to start.
  if (ongoing || leadIn_ || ml.empty()) {
    refuse();
  } else {
    dl::logDebug("phase started: " + std::to_string(level));
    q_sec = 0;
    cen.clear();
    byProgress_.invalidate();
    hbar.clear();
    atp = 0;
    dcount = 0;
    phase_e_count = 0;
    eid = 0;
    if (ctx().shared().mis != 0) continuing = true;
    booster_choose = false;
    oilc_choose = false;
    cq.clear();
    cinq = 0;
    if (level >= static_cast<int>(ml.size())) {
      refuse();
    } else {
      const MDetails& d = ml[static_cast<size_t>(level)];
      if (!clips.empty() && clips[0]) clips[0]->play();
      drawAT = d.air;
      int base = 0;
      for (size_t i = 0; i < d.ens.size(); ++i) {
        const int n = d.count[i], g = d.gap[i];
        const bool shielded = d.powers && (*d.powers)[i] != 0;
        const std::string sname = d.ens[i] ? d.ens[i]->get<Enemy>()->sname : std::string();
        for (int j = 0; j < n; ++j) {
          const int offset = delay * (j * g + 1);
          cq.push_back({sname + (shielded ? "_sheild" : ""), base + offset});
          ++phase_e_count;
          if (dl::logsVerbose())
            dl::logVerbose("unit queued: " + sname + " (number " + std::to_string(j + 1) + " of " + std::to_string(n) +
                           ", gap " + std::to_string(g) + ", at tick " + std::to_string(base + offset) + ")");
        }
        base += delay * (g * (n - 1) + 1) + 60;
      }
      if (next) {
        next->text = "";
        if (level + 1 < static_cast<int>(ml.size())) {
          next->text = "NEXT : ";
          describePhase(next->text, ml[static_cast<size_t>(level) + 1], "(shielded)");
        }
      }
      leadIn_ = true;
      leakWatch_.begin();
      invoke("enComing", kLeadInSeconds);
      ++level;
    }
  }
  if (level_display) level_display->text = "PHASE " + std::to_string(level) + "/" + std::to_string(ml.size());
}

void MissionController::enComing() {
  leadIn_ = false;
  ongoing = true;
}

void MissionController::spawn(int kind, bool shielded) {
  if (kind < 0 || kind >= static_cast<int>(elist.size()) || !elist[static_cast<size_t>(kind)]) return;
  dl::GameObject& unit = scene().instantiatePooled(*elist[static_cast<size_t>(kind)]);
  unit.setActive(true);
  Enemy* e = unit.get<Enemy>();
  if (!e) return;
  e->eid = eid;
  if (ctx().shared().act == 2) {
    e->health *= 2;
    e->fhealth *= 2;
  }
  if (shielded) {
    if (e->shield) e->shield->play();
    e->fhealth *= 10;
    e->health *= 10;
    if (e->svlu > 0) e->vlu = e->svlu;
  }
  ProBar* bar = nullptr;
  if (pb) {
    dl::GameObject& b = scene().instantiatePooled(*pb);
    b.setActive(true);
    const BarShape shape = kBars[static_cast<size_t>(kind)];
    const float w = shielded ? shape.w / 10 : shape.w;
    b.localScale = {static_cast<float>(e->fhealth) * 0.2f * w, shape.h};
    bar = b.get<ProBar>();
  }
  cen.push_back(e);
  byProgress_.invalidate();
  hbar.push_back(bar);
  ++eid;
}

void MissionController::phaseDrained() {
  ongoing = false;
  // The unit that took the last life may also close its phase: the lost mission stays over, with
  // no next phase under auto play and no second ending.
  if (finish) {
    continuing = false;
    return;
  }
  if (level == static_cast<int>(ml.size())) {
    finMission();
    return;
  }
  continuing = false;
  closePhase();
  markPhaseEnd();
  if (autoPlay) startMission();
}

void MissionController::unitThrough(const Enemy& e) {
  std::string kind = e.obj().name;
  for (const dl::GameObject* t : elist)
    if (const Enemy* proto = t ? t->get<Enemy>() : nullptr; proto && proto->sname == e.sname) kind = t->name;
  leakWatch_.gotThrough(e, kind);
}

void MissionController::closePhase() {
  if (ctx().shared().mis == 0) return;
  leaks_ = leakWatch_.finish(level, *this);
  ++leakSerial_;
}

void MissionController::markPhaseEnd() {
  dl::Engine& e = dl::Engine::get();
  if (ctx().shared().mis != 0 && e.observed()) e.checkpoint(battleLine(*this));
}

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
  ops.op<MissionController>("openCoinpanel", &MissionController::openCoinpanel);
  ops.op<MissionController>("closeCoine_panel", &MissionController::closeCoine_panel);
  ops.op<MissionController>("addCoin", &MissionController::addCoin);
  ops.op<MissionController>("incCoins", &MissionController::incCoins);
  ops.op<MissionController>("incAmmount", &MissionController::incAmmount);
  ops.op<MissionController>("incAmmountShow", &MissionController::incAmmountShow);
  ops.op<MissionController>("openBuilderPanel", &MissionController::openBuilderPanel);
  ops.op<MissionController>("setBuilder", &MissionController::setBuilder);
  ops.op<MissionController>("refillAll", &MissionController::refillAll);
  ops.op<MissionController>("boostAll", &MissionController::boostAll);
  ops.op<MissionController>("onoffMusic", &MissionController::onoffMusic);
  ops.op<MissionController>("onoffSound", &MissionController::onoffSound);
  ops.add(MissionController::kKind, "showToast",
          [](dl::Behaviour& b, const dl::Arg& a) { static_cast<MissionController&>(b).showToast(a.s, 2); });
  // Spawners by the names the queue stores: a kind's plain and shielded variants.
  for (int k = 0; k < dl::WaveTable::kKinds; ++k) {
    const std::string name = std::string("init") + dl::WaveTable::kindLabel(k);
    ops.add(MissionController::kKind, name,
            [k](dl::Behaviour& b, const dl::Arg&) { static_cast<MissionController&>(b).spawn(k, false); });
    ops.add(MissionController::kKind, name + "_sheild",
            [k](dl::Behaviour& b, const dl::Arg&) { static_cast<MissionController&>(b).spawn(k, true); });
  }
}
