// The end of a mission: outcome and stars by the lives left, earnings, progress, the reports to
// the games service and the cloud copy, and the texts of the result box.
#include "battle/MissionController.h"
#include "battle/WaveTable.h"
#include "online/GPGSIds.h"
#include "online/PlayGame.h"
#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/Amount.h"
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
  PlayerRecord::setMissionStars(n, stars);
}
}  // namespace

void MissionController::finMission() {
  finish = true;
  dl::AudioPlayer* m = music();
  if (!m) {
    // The menu's demo never grades or pays; it starts over so the menu is never empty.
    if (ctx().shared().mis == 0) {
      finish = false;
      level = 0;
      startMission();
    }
    return;
  }
  m->stop();
  closePhase();
  // Nothing stays picked or open behind the result box: the battle there is over.
  resetPanel();
  closeRing();
  bp_open = false;
  if (bset) bset->setBool("open", false);
  const int n = ctx().shared().mis;
  const int a = ctx().shared().act;
  PlayerRecord::Batch change;  // progress, stars and earnings are saved together
  if (life > 0) {
    if (won) won->play();
    if (life == 10 && PlayerRecord::progAtMissionEnd() < n + 1) {
      PlayerRecord::setProg(n + 1);
    }
  } else if (lost) {
    lost->play();
  }
  if (finbox) finbox->setBool("fin", true);
  showNextMissionHint(n);
  int earned = 0;
  if (life > 0) {
    for (auto [mission, id] : {std::pair{1, GPGSIds::achievement_the_beginning_of_a_long_journey},
                               {12, GPGSIds::achievement_celebration},
                               {24, GPGSIds::achievement_another_millennium},
                               {36, GPGSIds::achievement_trilogy},
                               {48, GPGSIds::achievement_end_is_near}})
      if (n == mission) PlayGame::unlockAchivement(id);
    PlayGame::AddScoreToLeadboard(GPGSIds::leaderboard_total_score, bat_score + st_score);
    const int ranks = static_cast<int>(bat_score / 10000);
    for (const char* id : GPGSIds::kRanks) PlayGame::incrementalAchivements(id, ranks);
    for (const char* id : GPGSIds::kWins) PlayGame::incrementalAchivements(id, 1);
    earned = gradeWin(n, a);
  } else {
    showLoss(n);
  }
  for (const char* id : GPGSIds::kCollections) PlayGame::incrementalAchivements(id, earned / 100);
  // Fair sits between the small and the standard collection in the service; it goes last so the
  // other six keep their order.
  PlayGame::incrementalAchivements(GPGSIds::achievement_fair_collection, earned / 100);
  markPhaseEnd();
}

int MissionController::gradeWin(int n, int a) {
  const int previous = PlayerRecord::missionStars(n);
  const int stars = life == 10 ? 3 : (life >= 5 && life <= 9) ? 2 : 1;
  saveStars(n, stars, previous);
  dl::logDebug("mission " + std::to_string(n) + " won with " + std::to_string(stars) + " stars");
  prahse = stars == 3 ? kThreeStars : stars == 2 ? kTwoStars : kOneStar;
  const int earned = (a * a * 100 + n * n * 10) * stars;
  if (xp) xp->text = "EARNING " + std::to_string(earned);
  const int total = Amount::add(PlayerRecord::coins(), earned);
  PlayerRecord::setCoins(total);
  return earned;
}

// Only a win with every life opens the next mission; a lesser win says so, as its closing words
// speak of the next one.
void MissionController::showNextMissionHint(int n) {
  if (!fin_hint) return;
  const bool nextExists = !dl::WaveTable::phases(n + 1, n / 12 + 1).empty();
  const bool stillLocked = PlayerRecord::prog() <= n;
  fin_hint->text = life > 0 && nextExists && stillLocked ? kAllLives : "";
}

void MissionController::showLoss(int n) {
  if (sld_img) sld_img->sprite = "s_surrender";
  if (fin_b_title) {
    fin_b_title->text = "MISSION FAIL";
    fin_b_title->color = {1, 0, 0, 1};
  }
  if (fin_b_img) fin_b_img->color = {1, 0, 0, 1};
  // The red title needs a ribbon of its own: on the victory's green it cannot be read.
  if (ribbon) ribbon->sprite = "ribbon_fail";
  dl::logDebug("mission " + std::to_string(n) + " lost");
  if (xp) xp->text = "NO EARNING";
  prahse = kLost;
}
