#include "battle/MissionController.h"

#include <algorithm>

#include "online/GPGSIds.h"
#include "online/KillReports.h"
#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Ops.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/Amount.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/Toast.h"
#include "shell/Tutorial.h"
#include "units/Enemy.h"
#include "units/ProBar.h"
#include "units/Tile.h"

namespace {
constexpr dl::Color kDimmed{0.2f, 0.2f, 0.2f, 1};

void keepAcrossScenes(dl::AudioPlayer* p) {
  if (!p) return;
  dl::GameObject* root = &p->obj();
  while (root->parent()) root = root->parent();
  dl::Engine::get().dontDestroyOnLoad(root);
}
}  // namespace

void MissionController::describe(dl::Fields& f) {
  f.ref("elist", elist);
  f.val("level", level);
  f.val("auto", autoPlay);
  f.val("gspeed", gspeed);
  f.ref("pb", pb);
  f.val("life", life);
  f.ref("finbox", finbox);
  f.ref("s1", s1);
  f.ref("s2", s2);
  f.ref("s3", s3);
  f.ref("soldier", soldier);
  f.ref("shineContainer", shineContainer);
  f.ref("fin_b_title", fin_b_title);
  f.ref("xp", xp);
  f.ref("msg", msg);
  f.ref("fin_b_img", fin_b_img);
  f.ref("sld_img", sld_img);
  f.ref("fin_hint", fin_hint);
  f.ref("locks", locks);
  f.ref("start_phase", start_phase);
  f.ref("ribbon", ribbon);
  f.ref("star", star);
  f.ref("letter", letter);
  f.ref("won", won);
  f.ref("lost", lost);
  f.ref("lost_life", lost_life);
  f.ref("path", path);
  f.ref("air_path", air_path);
  f.ref("pt", pt);
  f.ref("level_display", level_display);
  f.ref("next", next);
  f.ref("left", left);
  f.ref("gpd", gpd);
  f.ref("s_gp", s_gp);
  f.ref("s_coins", s_coins);
  f.ref("act", act);
  f.ref("mission", mission);
  f.ref("items", items);
  f.ref("clips", clips);
  f.ref("tm", tm);
  f.ref("bc", bc);
  f.ref("wc", wc);
  f.ref("tick", tick);
  f.ref("msg_letter", msg_letter);
  f.ref("achivement", achivement);
  f.ref("rcs", rcs);
  f.ref("tut", tut);
  f.ref("txt", txt);
  f.ref("out_back", out_back);
  f.val("menuob", menuob);
  f.val("fmenu", fmenu);
  f.val("done", done);
  f.ref("coinePanel", coinePanel);
  f.ref("menu", menu);
  f.ref("gpr", gpr);
  f.ref("g_select", g_select);
  f.ref("spec_select", spec_select);
  f.ref("bset", bset);
  f.ref("b2", b2);
  f.ref("b3", b3);
  f.ref("b4", b4);
  f.ref("w1", w1);
  f.ref("w2", w2);
  f.ref("w3", w3);
  f.ref("w4", w4);
  f.ref("c", c);
  f.ref("glist", glist);
  f.ref("range_circle", range_circle);
  f.ref("gun_options", gun_options);
  f.ref("gun_options_animation", gun_options_animation);
  f.ref("op3", op3);
  f.ref("gun_click", gun_click);
  f.ref("gun_btn_click", gun_btn_click);
  f.ref("gbtn_click", gbtn_click);
  f.ref("pad_sound", pad_sound);
  f.ref("sell_sound", sell_sound);
  f.ref("boost_sound", boost_sound);
  f.ref("refill_sound", refill_sound);
  f.ref("low_fuel", low_fuel);
  f.ref("coin_sound", coin_sound);
  f.ref("panel_reset", panel_reset);
}

// Units and controls reach the battle through g; it must not outlive the scene that holds it.
void MissionController::onDestroy() {
  KillReports::flush();  // the last frame's kills leave with the battle
  current_.release();
  field_.release();
  Tile::current_choosed = nullptr;  // its site goes with this scene
}

dl::AudioPlayer* MissionController::music() const { return obj().get<dl::AudioPlayer>(); }

void MissionController::start() {
  if (menuob) {
    ctx().shared().mis = 0;
    dl::Engine::get().setTargetFrameRate(60);
  }
  if (txt) {
    txt->obj().setActive(false);
    if (out_back) out_back->obj().setActive(false);
  }
  gp = ctx().shared().init_gamepoints;
  at_guns.clear();
  Tile::current_choosed = nullptr;
  tiles.clear();
  for (dl::Behaviour* b : scene().behaviours(false))
    if (auto* t = dynamic_cast<Tile*>(b)) tiles.push_back(t);
  coins = PlayerRecord::coins();
  setUpSharedSounds();
  markSharedSounds();
  if (ctx().shared().mis != 0) setUpMission();
  delay = 60;
  current_.take(this);
  field_.take(this);
  cen.clear();
  byProgress_.invalidate();
  hbar.clear();
  if (ctx().shared().mis != 0 && act && mission) {
    if (ctx().shared().act == 1) act->text = "KALAHARI DAY TIME";
    else if (ctx().shared().act == 2) act->text = "KALAHARI NIGHT TIME";
    mission->text = "Mission #" + std::to_string(ctx().shared().mis);
  }
  reportLeaderboardLoad();
  startRoutine(reportKills());
  buildPhaseList();
  points.clear();
  if (ctx().shared().mis == 0) {
    startMission();
    return;
  }
  if (level_display) firstDescription();
}

// The first menu after login makes the process-wide sound players out of its own.
void MissionController::setUpSharedSounds() {
  if (ctx().shared().mis != 0 || done || !fmenu) return;
  if (ctx().shared().tmsc) {
    // A later visit to this scene (after signing out): the players already exist and play on, so
    // this scene's copies would only double them.
    if (tm) scene().destroy(&tm->obj());
    for (dl::AudioPlayer* p : {bc, wc, tick, msg_letter, achivement})
      if (p) scene().destroy(&p->obj());
    for (dl::AudioPlayer* p : rcs)
      if (p) scene().destroy(&p->obj());
    return;
  }
  ctx().shared().rps = {};
  const float fx = PlayerRecord::fxv();
  ctx().shared().tmsc = tm;
  if (tm) tm->setVolume(PlayerRecord::mv());
  ctx().shared().bclick = bc;
  ctx().shared().tick = tick;
  ctx().shared().wclick = wc;
  ctx().shared().msg_letter = msg_letter;
  dl::AudioPlayer** replies[] = {&ctx().shared().r11, &ctx().shared().r12, &ctx().shared().r13,
                                 &ctx().shared().r21, &ctx().shared().r22, &ctx().shared().r23,
                                 &ctx().shared().r51, &ctx().shared().r52, &ctx().shared().r53};
  for (size_t i = 0; i < 9; ++i) *replies[i] = i < rcs.size() ? rcs[i] : nullptr;
  for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
    if (p) p->setVolume(fx);
  for (dl::AudioPlayer* c : clips)
    if (c) c->setVolume(fx);
  ctx().shared().achivement = achivement;
  if (auto& ads = ctx().services().ads) ads->initialize([](bool) {});
}

void MissionController::markSharedSounds() {
  if (!ctx().shared().tmsc || done) return;
  keepAcrossScenes(ctx().shared().tmsc);
  for (dl::AudioPlayer* p : ctx().shared().effectPlayers()) keepAcrossScenes(p);
  keepAcrossScenes(ctx().shared().achivement);
  ctx().shared().rps = ctx().shared().replies();
}

void MissionController::setUpMission() {
  if (s_gp) s_gp->text = std::to_string(gp) + " GP";
  if (tut) {
    tut->tut_id = ctx().shared().mis;
    tut->begin();
  }
  if ((coins > 399 || ctx().shared().mis > 2) && coinePanel) coinePanel->setBool("f", true);
  if (s_coins) s_coins->text = std::to_string(coins) + " C ";
  gspeed = 1;
  if (ctx().shared().tmsc) ctx().shared().tmsc->setVolume(0);
  if (dl::AudioPlayer* m = music()) m->setVolume(PlayerRecord::mv());
  if (PlayerRecord::ingmm()) {
    if (dl::AudioPlayer* m = music()) m->setVolume(0);
    if (items.size() > 11 && items[11]) items[11]->color = kDimmed;
  }
  if (PlayerRecord::ingfxv()) {
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(0);
    if (items.size() > 12 && items[12]) items[12]->color = kDimmed;
  }
}

// At the end of every frame, after every unit has moved: the frame's kills in one report a counter.
dl::Routine MissionController::reportKills() {
  for (;;) {
    KillReports::flush();
    co_await dl::frames(1);
  }
}

void MissionController::reportLeaderboardLoad() {
  auto& games = ctx().services().games;
  if (!games) return;
  dl::ObjHandle self = obj().handle();
  games->loadPlayerScore(GPGSIds::leaderboard_total_score, [this, self](bool ok, long long score) {
    if (ok && self) st_score = score;
  });
}

void MissionController::firstDescription() {
  setGunsAndSpecs();
  // An empty list (a mission of the other act) shows "PHASE 0/0" rather than a phase it lacks.
  const int shown = ml.empty() ? 0 : level + 1;
  level_display->text = "PHASE " + std::to_string(shown) + "/" + std::to_string(ml.size());
  if (!next) return;
  next->text = "";
  if (level >= 0 && level < static_cast<int>(ml.size()))
    describePhase(next->text, ml[static_cast<size_t>(level)], " (shielded)");
}

void MissionController::update() {
  if (s_gp) {
    ++s;
    if (s % 20 == 0)
      if (auto* an = s_gp->obj().get<dl::Animator>()) an->setBool("blink", false);
  }
  stepSpawnClock();
  if (ongoing && !pause && ctx().shared().mis != 0) leakWatch_.observe(*this);
  if (finish && ctx().shared().mis != 0) stepEndSequence();
  if (gpd && !gpd->text.empty()) stepHud();
}

void MissionController::stepSpawnClock() {
  if (!ongoing || pause) return;
  q_sec += gspeed;
  if (q_sec == 0 || cinq >= static_cast<int>(cq.size())) return;
  const QueueEntry& e = cq[static_cast<size_t>(cinq)];
  if (q_sec < e.due) return;
  const std::string name = e.name;  // the spawner may grow the lists this entry lives in
  ++cinq;
  // A unit with no spawner would hold its phase open for good; say which name is missing.
  if (!dl::Ops::get().call(*this, name, {})) dl::Engine::get().brokenLink("MissionController has no spawner " + name);
}

void MissionController::stepEndSequence() {
  ++sts;
  if (sts == 20) {
    if (shineContainer) shineContainer->localScale = {1.351491f, 1.351491f};
    if (soldier) soldier->setBool("fin", true);
    if (life > 0) {
      if (s1) s1->setBool("fin", true);
      if (star) star->play();
    }
  }
  if (sts == 40 && life >= 5) {
    if (s2) s2->setBool("fin", true);
    if (star) star->play();
  }
  if (sts == 60 && life == 10) {
    if (s3) s3->setBool("fin", true);
    if (star) star->play();
  }
  if (sts >= 31 && sts % 2 == 0) typeMsg();
}

void MissionController::stepHud() {
  gpd->text = std::to_string(gp) + " GP";
  if (panel_reset) panel_reset->setActive(somethingPicked() && !finish);
  if (start_phase) {
    const float lit = startable() ? 1.0f : 0.5f;
    start_phase->color = {lit, lit, lit, 1};
  }
  // The coin panel's label follows too, except while an exchange's coins are counting it up.
  if (s_gp && incc == 0) s_gp->text = gpd->text;
  ++fr;
  stepAirPreview();
}

void MissionController::stepAirPreview() {
  if (drawAT) {
    if (atp < static_cast<int>(air_path.size()) && fr % 5 == 0 && pt) {
      dl::GameObject& dot = scene().instantiate(*pt);
      dot.setActive(true);
      dot.setPosition(air_path[static_cast<size_t>(atp)]->position());
      dot.setRotation(0);
      points.push_back(dot.get<dl::SpriteRenderer>());
      ++atp;
    }
    return;
  }
  if (atp >= static_cast<int>(points.size())) {
    points.clear();
    return;
  }
  if (fr % 5 == 0) {
    if (dl::SpriteRenderer* dot = points[static_cast<size_t>(atp)].get()) scene().destroy(&dot->obj());
    ++atp;
  }
}

void MissionController::typeMsg() {
  if (cl >= static_cast<int>(prahse.size())) return;
  if (msg) msg->text += prahse[static_cast<size_t>(cl)];
  if (letter) letter->play();
  ++cl;
}

void MissionController::incAmmount(int add) {
  economy().earn(add);
  if (!s_gp) return;
  s_gp->text = std::to_string(gp) + " GP";
  if (auto* an = s_gp->obj().get<dl::Animator>()) an->setBool("blink", true);
}

void MissionController::incAmmountShow(int add) {
  if (!s_gp) return;
  // Display only: a label that does not start with a number counts as 0 rather than failing.
  const std::string& t = s_gp->text;
  int shown = 0;
  try {
    shown = std::stoi(t.substr(0, t.find(' ')));
  } catch (const std::exception&) {
  }
  s_gp->text = std::to_string(Amount::add(shown, add)) + " GP";
  if (auto* an = s_gp->obj().get<dl::Animator>()) an->setBool("blink", true);
}

const std::vector<Enemy*>& MissionController::byProgress() {
  return byProgress_.of(cen, dl::Engine::get().frameCount());
}

int MissionController::liveEnemies() const {
  int n = 0;
  for (auto& e : cen)
    if (Enemy* en = e.get(); en && en->health > 0) ++n;
  return n;
}

// --- toast -------------------------------------------------------------------------------------

void MissionController::showToast(const std::string& text, int duration) {
  if (!txt || txt->obj().activeSelf()) return;
  startRoutine(showToastCOR(text, duration));
}

dl::Routine MissionController::showToastCOR(std::string text, int duration) {
  return Toast::play(txt, out_back, std::move(text), duration);
}
