/*
 * Plays the game unattended through its own buttons, as a state machine called once a frame that
 * acts on every sixth. Each act looks at the current scene and makes at most one move there, with
 * step_ and waited_ holding the place within that scene. Shopping, mission choice and battle feed
 * each other: record books a finished battle and clears the shop flags, the market and upgrade
 * visits set them again, and pick then chooses by lostLast_ and replayLost_. The run ends through
 * finish, or through stuck with a failure code.
 */
#include "screens/Campaign.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "battle/Advice.h"
#include "battle/AdviceFacts.h"
#include "battle/BotHands.h"
#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "screens/Act.h"
#include "screens/CampaignShop.h"
#include "screens/StallWatch.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "units/Gun.h"
#include "units/GunUpdateDetails.h"

namespace {

constexpr int kActEvery = 6;
constexpr int kMissions = 24;
constexpr int kDayMissions = 12;
constexpr int kSettle = 150;  // frames the result box plays before the battle is left
// A battle in which nothing moves this long (no unit gone, no life lost, no phase) is stuck:
// the player waits for something that will never come. Ten game minutes.
constexpr long kStuckFrames = 10L * 60 * 60;

// The pay grows with the act and with the square of the mission number. Mission 13 is act 2, so
// three stars pay (400 + 1690) * 3 = 6270; mission 12, still act 1, pays (100 + 1440) * 3 = 4620.
int earnings(int mission, int stars) {
  const int act = (mission - 1) / 12 + 1;
  return (act * act * 100 + mission * mission * 10) * stars;
}

}  // namespace

int campaignMission(bool lostLast, const std::set<int>& replayLost) {
  const int next = std::min(PlayerRecord::Progress::prog(), kMissions);
  // The night cannot be entered without the air gun: until the bank buys it, earn by day.
  const bool gated = next > kDayMissions && !PlayerRecord::Bank::item(GlobalData::ZAT);
  if (!lostLast && !gated) return next;
  // Starting from next means that it is returned when no replay qualifies, even if the night is
  // gated. A mission without stars earns 0 and cannot win the comparison, and equal pay keeps the
  // lower mission.
  int best = next, top = 0;
  for (int n = 1; n < next; ++n) {
    if (replayLost.count(n)) continue;
    const int e = earnings(n, PlayerRecord::Progress::missionStars(n));
    if (e > top) best = n, top = e;
  }
  return best;
}

namespace {

class Campaign {
 public:
  // weak_ reads o_ and not o, which has been moved from by then; this works because o_ is declared
  // before weak_.
  Campaign(dl::Engine& e, CampaignOptions o)
      : e_(e), o_(std::move(o)), weak_(o_.bot == "weak"), hands_(e), began_(std::chrono::steady_clock::now()) {
    if (!o_.report.empty()) out_.open(o_.report, std::ios::trunc);
  }

  void operator()() {
    // Acts when the scene's frame count is 5, 11, 17 and so on, which leaves the screen six frames
    // to answer a tap before the next decision.
    if (done_ || e_.sceneFrames() % kActEvery != kActEvery - 1) return;
    // Folds scene and coin balance into one number: scene 2 with 500 coins gives 2000506. Two
    // scenes cannot share a value while the balance stays below 1000003.
    hands_.observe(static_cast<uint64_t>(e_.sceneId()) * 1000003u + static_cast<uint64_t>(PlayerRecord::Bank::coins()),
                   e_.frameCount());
    const int scene = e_.sceneId();
    // The step counters must be reset before any handler runs, or a new screen would start in the
    // middle of the last one's sequence.
    if (scene != scene_) enter(scene);
    if (briefing() || advert()) return;
    switch (scene) {
      case SID::Login: return login();
      case SID::Menu:
      case SID::MenuStatic: return menu();
      case SID::Market: return market();
      case SID::Upgrade: return upgrades();
      case SID::MissionPick: return pick();
      case SID::Act1:
      case SID::Act2: return battle();
      default: return;
    }
  }

 private:
  void enter(int scene) {
    scene_ = scene;
    step_ = 0;
    waited_ = 0;
  }

  bool briefing() {
    dl::GameObject* panel = e_.scene().find("tut_panel", true);
    // In battle the player taps through its own briefing.
    if (scene_ == SID::Act1 || scene_ == SID::Act2 || !panel || !hands_.reachable(*panel)) return false;
    hands_.tap("briefing", *panel);
    return true;
  }

  // An advertisement over the screen is closed as soon as it lets itself be; till then, nothing.
  // An interstitial hides its close control for its first seconds: waiting is not a failed tap.
  bool advert() {
    if (!e_.persistent().find("ad_full", true)) return false;
    if (e_.boundControl("closeAd", nullptr)) hands_.press("close ad", "closeAd");
    return true;
  }

  // A press that fails leaves step_ as it is, so the same control is tried again at the next act.
  // The first wait lasts 61 acts, about 366 frames, before the terms box is tried again.
  void login() {
    if (step_ == 0 && hands_.press("terms", "checkTC")) step_ = 1;
    else if (step_ == 1 && hands_.press("continue", "continueToGame")) step_ = 2;
    else if (step_ == 2 && ++waited_ > 60) step_ = 0;  // the box was ticked already: tick it again
  }

  // --- between battles ----------------------------------------------------------------------

  void menu() {
    // Until the first mission has been passed both shops are skipped. Afterwards the market comes
    // before the upgrades, so upgrades are paid from what the market left.
    const bool shopOpen = PlayerRecord::Progress::prog() > 1;
    if (shopOpen && !marketDone_) {
      hands_.press("to market", "gotoMarket");
    } else if (shopOpen && !upgradesDone_) {
      hands_.press("to upgrades", "gotoUpgrades");
    } else {
      hands_.press("to missions", "gotoMission");
    }
  }

  // The flag is set whether or not the press lands. With it set, market and upgrades come straight
  // back here at the next act, so the press is repeated until the scene changes.
  void leave(bool& doneFlag) {
    doneFlag = true;
    hands_.press("home", "gotoHome");
  }

  // A purchase tapped on the last step shows in the bank: book it, or stop shopping here when
  // the screen refused it.
  bool settle(bool& doneFlag) {
    if (pending_.empty()) return false;
    // The purchase is judged by the balance alone: 5000 coins before and 3800 now means 1200 paid.
    // An unchanged balance counts as a refusal and ends this shop's visit, which keeps the run
    // from tapping the same item for ever.
    const int paid = coinsBefore_ - PlayerRecord::Bank::coins();
    if (paid > 0) {
      bought_.push_back(pending_);
      // Tells record that replays lost earlier are worth another try.
      shopped_ = true;
      spent_ += paid;
      boughtThisBreak_ = weak_;
    } else {
      doneFlag = true;
    }
    pending_.clear();
    // Back to the first step, so the next purchase chooses its tab or gun slot afresh.
    step_ = 0;
    return true;
  }

  void market() {
    // Must come before the choice of the next item, so that the last purchase is booked and its
    // name cleared before another can overwrite them.
    if (settle(marketDone_)) return;
    if (marketDone_) return leave(marketDone_);
    const CampaignShop::Item* item = weak_ ? advised() : CampaignShop::nextItem(PlayerRecord::Progress::prog());
    if (!item || PlayerRecord::Bank::coins() < item->price) return leave(marketDone_);
    const std::string cat = std::to_string(item->category), row = std::to_string(item->row);
    if (step_ == 0 && hands_.press("tab", "setCategory", &cat)) step_ = 1;
    else if (step_ == 1) {
      // The row itself: the tabs are bound to a row choice too, after their own category.
      dl::GameObject* r = e_.scene().find("litems[" + row + "]", true);
      if (r && hands_.tap("row", *r)) step_ = 2;
    } else if (step_ == 2) {
      // Read just before the press, since settle compares against it at the next act. pending_ is
      // set only when the press landed, so a missed press is retried and not taken for a refusal.
      coinsBefore_ = PlayerRecord::Bank::coins();
      if (hands_.press("buy", "unlockItem")) pending_ = item->name;
    }
  }

  // The market item the last advice named, while the bank pays for it; one a break.
  const CampaignShop::Item* advised() {
    if (boughtThisBreak_ || (tip_.buy != Advice::Buy::Item && tip_.buy != Advice::Buy::StartGp)) return nullptr;
    for (const CampaignShop::Item& i : CampaignShop::list()) {
      const std::string name = i.name;
      // An item must match by its full name. Starting GP matches by the beginning of the name plus
      // the price, because several steps can share a beginning, as INITIAL GP 800 and INITIAL GP
      // 2500 do.
      const bool match =
          tip_.buy == Advice::Buy::Item ? name == tip_.item : name.rfind(tip_.item, 0) == 0 && i.price == tip_.price;
      if (match && !CampaignShop::owned(i)) return &i;
    }
    return nullptr;
  }

  // The weak player: the upgrade the advice named, else the cheapest of the gun it built most.
  int weakUpgrade(int& gid, int& price) {
    if (boughtThisBreak_) return -1;
    // Without an upgrade tip the loop picks the highest count, and a tie keeps the lower id:
    // counts of 2 for gun 0 and 5 for guns 3 and 4 give gun 3. With nothing built gid stays -1 and
    // no stat is returned.
    gid = tip_.buy == Advice::Buy::Upgrade ? tip_.gid : -1;
    for (int most = 0; auto [g, n] : built_)
      if (tip_.buy != Advice::Buy::Upgrade && n > most) gid = g, most = n;
    return gid < 0 ? -1 : CampaignShop::cheapestStat(gid, price);
  }

  void upgrades() {
    if (settle(upgradesDone_)) return;
    if (upgradesDone_) return leave(upgradesDone_);
    int gid = 0, price = 0, stat = -1;
    if (weak_) {
      stat = weakUpgrade(gid, price);
      if (stat < 0 || PlayerRecord::Bank::coins() < price) return leave(upgradesDone_);
    } else {
      // The strong player must still hold half the next market item's price after paying. If that
      // item costs 3000, an upgrade of 800 needs at least 2300 coins in the bank.
      gid = CampaignShop::upgradeGun(built_, PlayerRecord::Progress::prog());
      stat = CampaignShop::cheapestStat(gid, price);
      if (stat < 0 || PlayerRecord::Bank::coins() - price < CampaignShop::reserve(PlayerRecord::Progress::prog()))
        return leave(upgradesDone_);
    }
    // The gun's id doubles as its slot number on the screen.
    const std::string slot = std::to_string(gid), aid = std::to_string(stat);
    // The order must match the stat numbers of cheapestStat; the words go into the report, while
    // the button gets the number.
    static const char* names[] = {"damage", "speed", "range", "rate"};
    if (step_ == 0 && hands_.press("slot", "selectGun", &slot)) step_ = 1;
    else if (step_ == 1) {
      coinsBefore_ = PlayerRecord::Bank::coins();
      if (hands_.press("up", "up", &aid)) pending_ = GunUpdateDetails::nameOf(gid) + " " + names[stat];
    }
  }

  void pick() {
    if (e_.sceneFrames() < 30) return;  // the act pre-selection plays first
    // Once a mission has been passed, the way to the next battle leads back through the menu until
    // both shops have been visited.
    if (PlayerRecord::Progress::prog() > 1 && !(marketDone_ && upgradesDone_)) {
      hands_.press("to menu", "gotoHome");
      return;
    }
    // Chosen only at step 0, so the act and slot below stay the same while the taps are carried
    // out.
    if (step_ == 0) mission_ = campaignMission(lostLast_, replayLost_);
    // Missions count from 1 across both acts: mission 12 is act 1 slot 12, and mission 13 is act 2
    // slot 1.
    const int act = (mission_ - 1) / 12 + 1, slot = (mission_ - 1) % 12 + 1;
    const std::string a = std::to_string(act), s = std::to_string(slot);
    if (step_ == 0) {
      if (ctx().shared().act == act || hands_.press("act", "gotoAct", &a)) step_ = 1;
    } else if (step_ == 1 && ++waited_ > 10) {
      // First tried at the eleventh act after the act was chosen, then at every act until it
      // lands.
      if (hands_.press("mission", "gotoMission", &s)) step_ = 2;
    }
  }

  // --- a battle -----------------------------------------------------------------------------

  void battle() {
    MissionController* m = MissionController::in(dl::Engine::get().scene());
    // A controller that belongs to another scene is ignored, so its finished session cannot be
    // booked as this battle.
    if (!m || m->obj().scene() != &e_.scene()) return;
    if (!m->session.finish) {
      if (step_ == 0) coinsAtStart_ = PlayerRecord::Bank::coins(), step_ = 1;
      if (stuck(*m)) return;
      // Updated only while the battle runs, so the time spent in the result box is left out.
      seconds_ = e_.sceneFrames() / 60;
      // Keyed by site: a gun that is later gone still counts, and one replaced on the same site
      // counts as the last gun seen there.
      for (auto& [site, h] : m->session.at_guns)
        if (const Gun* g = h.get()) seenGuns_[site] = g->gid;
      noteLeaks(*m);
      return;
    }
    // Step 2 marks the battle as booked; without it every act during the result box would record
    // it again. The tip is taken here, while the battle's facts are at hand, and used in the
    // shopping that follows.
    if (step_ < 2) {
      if (weak_) tip_ = Advice::tip(AdviceFacts::of(*m), ctx().catalogue());
      record(*m);
      step_ = 2;
    }
    if (m->result.sts > kSettle) hands_.press("leave", "gotoHome");
  }

  // A campaign whose battle cannot move on says so and ends with a failure rather than running
  // for ever.
  bool stuck(const MissionController& m) {
    // A change in any of these four values is meant to count as progress.
    if (!stall_.stalled({m.session.level, m.session.life, m.session.dcount, m.session.bat_ekill}, e_.sceneFrames()))
      return false;
    std::cerr << "dustline: campaign stuck: battle " << battles_ + 1 << ", mission " << ctx().shared().mis << ", phase "
              << m.session.level << "/" << m.session.ml.size() << " made no progress in 10 game minutes" << std::endl;
    done_ = true;
    e_.quit(1);
    return true;
  }

  // Each phase's leak report once, as the battle makes it.
  void noteLeaks(const MissionController& m) {
    const LeakReport& r = m.leaks.report;
    // Phase 0 means that no report has been made yet, and leakPhase_ keeps a report that is seen
    // at many acts from being added twice.
    if (r.phase == 0 || r.phase == leakPhase_) return;
    leakPhase_ = r.phase;
    if (r.count() > 0) leaks_.push_back(nlohmann::json::parse(r.toJson()));
  }

  void record(const MissionController& m) {
    // Catches a report made after the last act of the running battle, before leaks_ is written
    // out.
    noteLeaks(m);
    ++battles_;
    const int mission = ctx().shared().mis;
    const bool won = m.session.life > 0;
    // Lives decide the stars: 12 left gives three, 7 gives two, 3 gives one, and none is a loss.
    const int stars = !won ? 0 : m.session.life >= 10 ? 3 : m.session.life >= 5 ? 2 : 1;
    const int earned = won ? earnings(mission, stars) : 0;
    totalEarned_ += earned;
    // GP bought with bank coins in the battle counts as spent.
    const int exchanged = coinsAtStart_ + earned - PlayerRecord::Bank::coins();
    if (exchanged > 0) spent_ += exchanged, bought_.push_back("GP for " + std::to_string(exchanged) + " coins");
    totalSpent_ += spent_;
    ++attempts_[mission];
    // Clearing must come before the insert below, or the loss just suffered would be forgotten
    // along with the old ones. Only missions before the open one are barred; losing the open one
    // just sends the player to earn.
    if (shopped_) replayLost_.clear();  // with a new gun or level they may be won again
    if (won) replayLost_.erase(mission);
    else if (mission < PlayerRecord::Progress::prog()) replayLost_.insert(mission);
    // Keeps the number of tries up to the first three-star win; later replays do not change it.
    if (stars == 3 && !firstThree_.count(mission)) firstThree_[mission] = attempts_[mission];
    for (auto& [site, gid] : seenGuns_) ++built_[gid];
    nlohmann::json j = {{"battle", battles_},
                        {"mission", mission},
                        {"result", won ? "won" : "lost"},
                        {"lives", std::max(m.session.life, 0)},
                        {"stars", stars},
                        {"phase", m.session.level},
                        {"phases", m.session.ml.size()},
                        {"earned", earned},
                        {"spent", spent_},
                        {"bought", bought_},
                        {"coins", PlayerRecord::Bank::coins()},
                        {"game_seconds", seconds_},
                        {"leaks", leaks_},
                        {"advice", m.result.advice}};
    // Flushed line by line, so the battles already played are in the report even if the run is cut
    // short.
    if (out_) out_ << j.dump() << "\n" << std::flush;
    std::cout << "battle " << battles_ << ": mission " << mission << " " << (won ? "won" : "lost") << ", " << stars
              << " stars, " << std::max(m.session.life, 0) << " lives, phase " << m.session.level << "/"
              << m.session.ml.size() << ", +" << earned << " coins, " << spent_ << " spent, "
              << PlayerRecord::Bank::coins() << " in the bank" << std::endl;
    // Only three stars open the next mission: anything less sends the player to earn first.
    lostLast_ = PlayerRecord::Progress::prog() <= mission;
    // These values cover one battle and the break before it, so they are cleared only after both
    // reports have read them. Resetting the shop flags is what sends the player shopping again.
    spent_ = 0;
    bought_.clear();
    shopped_ = false;
    seenGuns_.clear();
    leaks_ = nlohmann::json::array();
    leakPhase_ = 0;
    marketDone_ = upgradesDone_ = boughtThisBreak_ = false;
    if (allThreeStars() || battles_ >= o_.battles) finish();
  }

  static bool allThreeStars() {
    for (int n = 1; n <= kMissions; ++n)
      if (PlayerRecord::Progress::missionStars(n) < 3) return false;
    return true;
  }

  void finish() {
    done_ = true;
    int three = 0, longest = 0, longestTries = 0;
    for (int n = 1; n <= kMissions; ++n) three += PlayerRecord::Progress::missionStars(n) >= 3;
    for (auto [n, tries] : firstThree_)
      if (tries > longestTries) longest = n, longestTries = tries;
    // The average covers only missions that first reached three stars during this run. With 1 try
    // for mission 1 and 4 for mission 2 it is 2.5, and mission 2 is the longest.
    double tries = 0;
    for (auto [n, t] : firstThree_) tries += t;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    nlohmann::json j = {{"summary", true},
                        {"battles", battles_},
                        {"three_star_missions", three},
                        {"complete", allThreeStars()},
                        {"coins_earned", totalEarned_},
                        {"coins_spent", totalSpent_},
                        {"coins", PlayerRecord::Bank::coins()},
                        {"attempts_per_mission", firstThree_.empty() ? 0.0 : tries / firstThree_.size()},
                        {"longest_mission", longest},
                        {"longest_attempts", longestTries},
                        {"wall_seconds", static_cast<int>(wall)}};
    if (out_) out_ << j.dump() << "\n" << std::flush;
    std::cout << "campaign: " << battles_ << " battles, " << three << "/24 missions with three stars, " << totalEarned_
              << " coins earned, " << totalSpent_ << " spent; longest: mission " << longest << " (" << longestTries
              << " attempts)" << std::endl;
    e_.quit();
  }

  dl::Engine& e_;
  CampaignOptions o_;
  bool weak_ = false;
  Advice::Tip tip_;
  bool boughtThisBreak_ = false;
  BotHands hands_;
  std::chrono::steady_clock::time_point began_;
  std::ofstream out_;
  bool done_ = false;
  int scene_ = -1, step_ = 0, waited_ = 0;
  int mission_ = 1;
  bool marketDone_ = false, upgradesDone_ = false, lostLast_ = false;
  int coinsAtStart_ = 0, coinsBefore_ = 0, spent_ = 0, seconds_ = 0, battles_ = 0;
  long long totalEarned_ = 0, totalSpent_ = 0;
  std::vector<std::string> bought_;
  std::string pending_;
  std::map<std::string, int> seenGuns_;
  nlohmann::json leaks_ = nlohmann::json::array();
  int leakPhase_ = 0;
  StallWatch stall_{kStuckFrames};
  std::map<int, int> built_, attempts_, firstThree_;
  std::set<int> replayLost_;
  bool shopped_ = false;
};

}  // namespace

std::function<void()> makeCampaign(dl::Engine& e, const CampaignOptions& o) {
  // std::function needs a callable that can be copied, and Campaign holds a file stream, which
  // cannot be. The shared pointer lets copies of the callable drive the same run and keeps it
  // alive.
  auto c = std::make_shared<Campaign>(e, o);
  return [c] { (*c)(); };
}
