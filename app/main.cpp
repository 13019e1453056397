#include <iostream>
#include "battle/BattleBot.h"
#include "platform/Engine.h"

#include "app/GameRegistry.h"
#include "online/AchievementPopup.h"
#include "online/CloudOutbox.h"
#include "online/GamesReports.h"
#include "platform/App.h"
#include "platform/Cli.h"
#include "screens/Campaign.h"
#include "shell/GameContext.h"
#include "shell/SID.h"
#include "shell/SaveNotice.h"

int main(int argc, char** argv) {
  dl::CliOptions opts;
  std::string error;
  if (!dl::parseCli(argc, argv, opts, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (opts.help) {
    std::cout << dl::cliUsage(BattleBot::names());
    return 0;
  }
  if (!opts.bot.empty() && !BattleBot::known(opts.bot)) {
    std::cerr << "dustline: unknown --bot '" << opts.bot << "' (known: " << BattleBot::names() << ")\n";
    return 2;
  }
  CampaignOptions campaign{opts.campaignBattles, opts.report};
  dl::onEngineReady([name = opts.bot, run = opts.campaign, campaign](dl::Engine& e) {
    SaveNotice::install(e);
    AchievementPopup::install(e);
    e.addFrameHook([&game = GameContext::of(e)] {
      game.part<CloudOutbox>().pump();
      game.part<GamesReports>().pump();
    });
    if (!name.empty()) e.addFrameHook(BattleBot::make(name, e));
    if (run) e.addFrameHook(makeCampaign(e, campaign));
  });
  registerGame();
  return dl::runApp(opts, SID::Login);
}
