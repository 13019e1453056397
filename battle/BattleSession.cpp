// The battle's phases, units, lives and the mission's grade; the panel, the sites and the coin
// exchange are in BattleSessionPanel.cpp.
#include "battle/BattleSession.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
void appendUnits(std::string& out, const MDetails& d, size_t i, const std::string& shieldWord) {
  const int n = d.count[i];
  const bool shielded = d.powers && (*d.powers)[i] != 0;
  out += std::to_string(n) + " " + (d.ens[i] ? d.ens[i]->name : std::string()) + (shielded ? shieldWord : "") + " " +
         (n > 1 ? "UNITS" : "UNIT");
}
}  // namespace

BattleSession::Events BattleSession::startPhase(const std::function<std::string(const dl::GameObject*)>& spawnerOf) {
  // The lead-in second before the spawn clock starts counts as running: a second start would
  // drop the units just queued. A battle without phases has nothing to start.
  if (ongoing || leadIn_ || ml.empty()) return {Refused{"", 0, true}};
  dl::logDebug("phase started: " + std::to_string(level));
  Events out{UnitsCleared{}};
  q_sec = 0;
  dcount = 0;
  phase_e_count = 0;
  eid = 0;
  if (real) continuing = true;
  booster_choose = false;
  oilc_choose = false;
  cq.clear();
  cinq = 0;
  if (level >= static_cast<int>(ml.size())) {
    out.push_back(Refused{"", 0, true});
    return out;
  }
  const MDetails& d = ml[static_cast<size_t>(level)];
  int base = 0;
  for (size_t i = 0; i < d.ens.size(); ++i) {
    const int n = d.count[i], g = d.gap[i];
    const bool shielded = d.powers && (*d.powers)[i] != 0;
    const std::string sname = spawnerOf(d.ens[i]);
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
  leadIn_ = true;
  ++level;
  out.push_back(PhaseStarted{});
  return out;
}

void BattleSession::leadInOver() {
  leadIn_ = false;
  ongoing = true;
}

std::optional<std::string> BattleSession::tickClock() {
  if (!ongoing || pause) return std::nullopt;
  q_sec += gspeed;
  if (q_sec == 0 || cinq >= static_cast<int>(cq.size())) return std::nullopt;
  const QueueEntry& e = cq[static_cast<size_t>(cinq)];
  if (q_sec < e.due) return std::nullopt;
  ++cinq;
  return e.name;
}

void BattleSession::unitKilled(int value) {
  bat_ekill += 1;
  bat_score += value;
  economy().earn(value);
}

BattleSession::Events BattleSession::unitGone() {
  ++dcount;
  return dcount == phase_e_count ? phaseDrained() : Events{};
}

BattleSession::Events BattleSession::phaseDrained() {
  ongoing = false;
  // The unit that took the last life may also close its phase: the lost mission stays over, with
  // no next phase under auto play and no second ending.
  if (finish) {
    continuing = false;
    return {};
  }
  if (level == static_cast<int>(ml.size())) return {MissionEnded{}};
  continuing = false;
  return {PhaseEnded{autoPlay}};
}

BattleSession::Events BattleSession::unitThrough() {
  --life;
  Events out{LifeLost{}};
  if (life <= 0) out.push_back(MissionEnded{});
  return out;
}

BattleSession::Outcome BattleSession::outcome(int mission, int act) const {
  if (life <= 0) return {false, 0, 0};
  const int stars = life == 10 ? 3 : (life >= 5 && life <= 9) ? 2 : 1;
  return {true, stars, (act * act * 100 + mission * mission * 10) * stars};
}

void BattleSession::describePhase(std::string& out, const MDetails& d, const std::string& shieldWord) {
  const size_t n = d.ens.size();
  if (n < 1 || n > 3) return;
  appendUnits(out, d, 0, shieldWord);
  if (n == 1) return;
  out += " ";
  appendUnits(out, d, 1, shieldWord);
  if (n == 3) out += " and more";
}
