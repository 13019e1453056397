/*
 * Program entry: reads the command line, queues the work that needs a running engine, registers
 * the game's classes and hands over to the app loop at the login scene. Bad arguments end with
 * exit code 2 and help with 0, both before anything is registered.
 */
#include <iostream>
#include "battle/BattleBot.h"
#include "platform/core/Engine.h"

#include "app/GameRegistry.h"
#include "online/AchievementPopup.h"
#include "online/CloudOutbox.h"
#include "online/GamesReports.h"
#include "online/HouseAdsClient.h"
#include "platform/host/App.h"
#include "platform/host/Cli.h"
#include "platform/net/Services.h"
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
  // BattleBot::make returns an empty function for a name it does not know, so such a name is
  // stopped here.
  if (!opts.bot.empty() && !BattleBot::known(opts.bot)) {
    std::cerr << "dustline: unknown --bot '" << opts.bot << "' (known: " << BattleBot::names() << ")\n";
    return 2;
  }
  CampaignOptions campaign{opts.campaignBattles, opts.report, opts.bot};
  // Name, run and campaign are captured by value, so the callback holds its own copies.
  dl::onEngineReady([name = opts.bot, run = opts.campaign, campaign](dl::Engine& e) {
    // The house advertisements need no network: they show offline too.
    e.services().install(std::make_unique<dl::HouseAdsClient>(e.mainQueue(), dl::HouseAdSettings::from(e.settings())));
    SaveNotice::install(e);
    AchievementPopup::install(e);
    // Holds a reference, so the context must outlive this hook.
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
