#include "online/KillReports.h"

#include <string>

#include "online/GPGSIds.h"
#include "online/PlayGame.h"

void KillReports::flush() {
  if (pending_ == 0) return;
  // Made once: a report names its counter by reference, with no text built per kill.
  static const std::string counters[] = {GPGSIds::achievement_500_confirmed, GPGSIds::achievement_2k_confirmed,
                                         GPGSIds::achievement_5k_confirmed,  GPGSIds::achievement_10k_confirmed,
                                         GPGSIds::achievement_10_confirmed,  GPGSIds::achievement_2k_confirmed};
  const int kills = pending_;
  pending_ = 0;
  for (const std::string& id : counters) PlayGame::incrementalAchivements(id, kills);
}
