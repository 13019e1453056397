#include "online/KillReports.h"

#include <cstring>
#include <string>
#include <utility>

#include "online/GamesIds.h"
#include "online/GamesReports.h"
#include "shell/GameContext.h"

KillReports::Held& KillReports::held() { return ctx().part<Held>(); }

int KillReports::stepsPerKill(const char* id) {
  // achievement_2k_confirmed comes twice in a kill's six increments.
  return std::strcmp(id, GamesIds::achievement_2k_confirmed) == 0 ? 2 : 1;
}

void KillReports::flush() {
  if (held().count == 0) return;
  const int kills = std::exchange(held().count, 0);
  // A kill's six increments in their order; the counter named twice takes both steps at once.
  ctx().part<GamesReports>().increment({{GamesIds::achievement_500_confirmed, kills},
                                        {GamesIds::achievement_2k_confirmed,
                                         stepsPerKill(GamesIds::achievement_2k_confirmed) * kills},
                                        {GamesIds::achievement_5k_confirmed, kills},
                                        {GamesIds::achievement_10k_confirmed, kills},
                                        {GamesIds::achievement_10_confirmed, kills}},
                                       true);
}
