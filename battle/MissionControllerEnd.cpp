// The end of a mission: outcome and stars by the lives left, earnings, progress, the reports to
// the games service and the cloud copy, and the texts of the result box.
#include "battle/Advice.h"
#include "battle/AdviceFacts.h"
#include "battle/MissionController.h"
#include "battle/WaveTable.h"
#include "online/GamesIds.h"
#include "online/PlayGame.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/Amount.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {
const char* const kThreeStars = "Excellent work unit! Great job! Let's face to the next one";
const char* const kTwoStars = "OK unit! that will do Prepare for the next one";
const char* const kOneStar = "That was a close one soldiers! Careful next time";
const char* const kLost = "We lost the battle soldiers ! fall back. I repeat FALL BACK !!";
const char* const kAllLives = "Win with all 10 lives to open the next mission";

void saveStars(int n, int stars, int previous) {
  // A stored grade is never lowered; three stars are stored again even over three.
  if (stars < 3 && previous > stars) return;
  PlayerRecord::Progress::setMissionStars(n, stars);
}
}  // namespace

void MissionController::finMission() {
  session.finish = true;
  dl::AudioPlayer* m = music();
  if (!m) {
    // The menu's demo never grades or pays; it starts over so the menu is never empty.
    if (ctx().shared().mis == 0) {
      session.finish = false;
      session.level = 0;
      startMission();
    }
    return;
  }
  m->stop();
  closePhase();
  // Nothing stays picked or open behind the result box: the battle there is over.
  resetPanel();
  apply(session.closeRing());
  bp_open = false;
  if (hud.bset) hud.bset->setBool("open", false);
  const int n = ctx().shared().mis;
  const int a = ctx().shared().act;
  const BattleSession::Outcome o = session.outcome(n, a);
  PlayerRecord::Batch change;  // progress, stars and earnings are saved together
  if (o.won) {
    if (sounds.won) sounds.won->play();
    if (o.stars == 3 && PlayerRecord::Progress::progAtMissionEnd() < n + 1) {
      PlayerRecord::Progress::setProg(n + 1);
    }
  } else if (sounds.lost) {
    sounds.lost->play();
  }
  if (result.finbox) result.finbox->setBool("fin", true);
  showNextMissionHint(n);
  if (o.won) {
    for (auto [mission, id] : {std::pair{1, GamesIds::achievement_the_beginning_of_a_long_journey},
                               {12, GamesIds::achievement_celebration},
                               {24, GamesIds::achievement_another_millennium},
                               {36, GamesIds::achievement_trilogy},
                               {48, GamesIds::achievement_end_is_near}})
      if (n == mission) PlayGame::unlockAchievement(id);
    PlayGame::addScoreToLeaderboard(GamesIds::leaderboard_total_score, session.bat_score + result.st_score);
    const int ranks = static_cast<int>(session.bat_score / 10000);
    for (const char* id : GamesIds::kRanks) PlayGame::incrementAchievement(id, ranks);
    for (const char* id : GamesIds::kWins) PlayGame::incrementAchievement(id, 1);
    gradeWin(o, n);
  } else {
    showLoss(n);
  }
  result.advice = Advice::tip(AdviceFacts::of(*this), ctx().catalogue()).line;
  if (result.fin_hint && !result.advice.empty())
    result.fin_hint->text += (result.fin_hint->text.empty() ? "" : "\n") + result.advice;
  for (const char* id : GamesIds::kCollections) PlayGame::incrementAchievement(id, o.earned / 100);
  // Fair sits between the small and the standard collection in the service; it goes last so the
  // other six keep their order.
  PlayGame::incrementAchievement(GamesIds::achievement_fair_collection, o.earned / 100);
  markPhaseEnd();
}

void MissionController::gradeWin(const BattleSession::Outcome& o, int n) {
  saveStars(n, o.stars, PlayerRecord::Progress::missionStars(n));
  dl::logDebug("mission " + std::to_string(n) + " won with " + std::to_string(o.stars) + " stars");
  result.closingWords = o.stars == 3 ? kThreeStars : o.stars == 2 ? kTwoStars : kOneStar;
  if (result.xp) result.xp->text = "EARNING " + std::to_string(o.earned);
  PlayerRecord::Bank::setCoins(Amount::add(PlayerRecord::Bank::coins(), o.earned));
}

// Only a win with every life opens the next mission; a lesser win says so, as its closing words
// speak of the next one.
void MissionController::showNextMissionHint(int n) {
  if (!result.fin_hint) return;
  const bool nextExists = !dl::WaveTable::phases(n + 1, n / 12 + 1).empty();
  const bool stillLocked = PlayerRecord::Progress::prog() <= n;
  result.fin_hint->text = session.life > 0 && nextExists && stillLocked ? kAllLives : "";
}

void MissionController::showLoss(int n) {
  ResultBox& r = result;
  if (r.sld_img) r.sld_img->sprite = "s_surrender";
  if (r.fin_b_title) {
    r.fin_b_title->text = "MISSION FAIL";
    r.fin_b_title->color = {1, 0, 0, 1};
  }
  if (r.fin_b_img) r.fin_b_img->color = {1, 0, 0, 1};
  // The red title needs a ribbon of its own: on the victory's green it cannot be read.
  if (r.ribbon) r.ribbon->sprite = "ribbon_fail";
  dl::logDebug("mission " + std::to_string(n) + " lost");
  if (r.xp) r.xp->text = "NO EARNING";
  r.closingWords = kLost;
}
