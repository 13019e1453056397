/*
 * Fills the engine's registry in one pass. Some types are handed straight to ops.cls, others
 * register through a registerOps function of their own, and the script commands and two install
 * calls come at the end. The function keeps no state and returns nothing. The one piece that runs
 * later is the start check, which turns problems in the wave table and the catalogue into broken
 * links on the engine it is given.
 */
#include "app/GameRegistry.h"

#include <filesystem>
#include <string>

#include "app/ShellCommands.h"
#include "battle/BattleCommands.h"
#include "battle/LeakPanel.h"
#include "battle/MissionController.h"
#include "battle/WaveTable.h"
#include "online/AdsManage.h"
#include "online/HouseAdView.h"
#include "online/PlayGame.h"
#include "online/Purchases.h"
#include "online/SignInDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/render/Blur.h"
#include "platform/ui/ScrollView.h"
#include "screens/Act.h"
#include "screens/ActEvents.h"
#include "screens/Market.h"
#include "screens/MenuController.h"
#include "screens/SceneLink.h"
#include "screens/Upgrades.h"
#include "shell/Catalogue.h"
#include "shell/DisplaySettings.h"
#include "shell/FontFix.h"
#include "shell/GameContext.h"
#include "shell/GlobalProcess.h"
#include "shell/Hotkeys.h"
#include "shell/InitData.h"
#include "shell/LoaderCallBack.h"
#include "shell/LoadingProgress.h"
#include "shell/LoadingTip.h"
#include "shell/SLoader.h"
#include "shell/Tutorial.h"
#include "units/Bullet.h"
#include "units/CMove.h"
#include "units/CPoint.h"
#include "units/CoinMove.h"
#include "units/Enemy.h"
#include "units/FreeScript.h"
#include "units/Gun.h"
#include "units/Jeller.h"
#include "units/ProBar.h"
#include "units/Pts.h"
#include "units/RangeCircle.h"
#include "units/RingOp.h"
#include "units/Spin.h"
#include "units/SpriteClick.h"
#include "units/Tile.h"

// A new behaviour class needs its own line here, because nothing in this function finds types by
// itself.
void registerGame() {
  auto& ops = dl::Ops::get();
  ops.cls<SLoader::LoadingMono>();
  ops.cls<LoaderCallBack>();
  ops.cls<LoadingProgress>();
  ops.cls<LoadingTip>();
  ops.cls<FontFix>();
  ops.cls<GlobalProcess>();
  ops.cls<InitData>();
  dl::Blur::registerOps();
  dl::ScrollView::registerOps();
  Act::registerOps();
  PlayGame::registerOps();
  SignInDialog::registerOps();
  AdsManage::registerOps();
  Purchases::registerOps();
  dl::HouseAdView::registerOps();
  SceneLink::registerOps();
  registerMenuScreens();
  Tutorial::registerOps();
  ops.cls<Enemy>();
  ops.cls<ProBar>();
  ops.cls<Pts>();
  ops.cls<CoinMove>();
  ops.cls<CMove>();
  ops.cls<CPoint>();
  ops.cls<FreeScript>();
  ops.cls<Gun>();
  ops.cls<Bullet>();
  ops.cls<Jeller>();
  ops.cls<Tile>();
  ops.cls<SpriteClick>();
  ops.cls<RingOp>();
  ops.cls<RangeCircle>();
  ops.cls<Spin>();
  MissionController::registerOps();
  // Only stored here. The lambda captures nothing and takes the engine as its argument, so the
  // assets folder and ctx() are read when the check runs, not during registration, which main does
  // before it starts the app.
  dl::Engine::addStartCheck([](dl::Engine& e) {
    // The wave table is checked whatever the assets folder holds. Each problem makes its own
    // brokenLink call, with a prefix that tells the two sources apart.
    for (const std::string& p : dl::WaveTable::problems()) e.brokenLink("wave table " + p);
    // A folder without a catalogue is a test's own, and already says so when it is read.
    if (std::filesystem::exists(std::filesystem::path(e.config().assetsDir) / "catalogue.json"))
      for (const std::string& p : ctx().catalogue().featureProblems()) e.brokenLink("catalogue " + p);
  });
  ActEvents::registerOps();
  LeakPanel::registerOps();
  Upgrades::registerOps();
  Market::registerOps();
  registerShellCommands();
  registerBattleCommands();
  Hotkeys::install();
  DisplaySettings::install();
}
