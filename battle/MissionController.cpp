/*
 * Sets a battle up from the process-wide shared state, then steps it once a frame: first the spawn
 * clock, then the leak watch, the end sequence and the HUD. Mission 0 is the demo battle, which
 * skips the mission's widgets and goes straight to startMission(). The rules and balances live in
 * `session`; the code here turns them into texts, colours, animator flags and sounds, and passes
 * over widgets the scene left unwired. start() empties the lists left from before and hands the
 * field out ahead of the phase list, and kills are reported by a routine running beside update().
 */
#include "battle/MissionController.h"

#include <algorithm>

#include "online/GamesIds.h"
#include "online/KillReports.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/Services.h"
#include "shell/Amount.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/Toast.h"
#include "shell/Tutorial.h"
#include "units/Enemy.h"
#include "units/Gun.h"
#include "units/ProBar.h"
#include "units/Tile.h"

namespace {
// Tint of panel pictures 11 and 12 while the music or the effects are muted.
constexpr dl::Color kDimmed{0.2f, 0.2f, 0.2f, 1};

// Climbs to the topmost ancestor and keeps that one, so whatever else hangs under the same root
// stays as well. A null player is passed over, since a scene may leave a sound unwired.
void keepAcrossScenes(dl::AudioPlayer* p) {
  if (!p) return;
  dl::GameObject* root = &p->obj();
  while (root->parent()) root = root->parent();
  dl::Engine::get().dontDestroyOnLoad(root);
}
}  // namespace

// The strings are the keys of the scene data, so a member may be renamed or moved between the
// structs while its key must stay exactly as written. Some keys differ from their member: "auto"
// fills autoPlay and "achivement" fills achievement.
void MissionController::describe(dl::Fields& f) {
  f.ref("elist", stage.elist);
  f.val("level", session.level);
  f.val("auto", session.autoPlay);
  f.val("gspeed", session.gspeed);
  f.ref("pb", stage.pb);
  f.val("life", session.life);
  f.ref("finbox", result.finbox);
  f.ref("s1", result.s1);
  f.ref("s2", result.s2);
  f.ref("s3", result.s3);
  f.ref("soldier", result.soldier);
  f.ref("shineContainer", result.shineContainer);
  f.ref("fin_b_title", result.fin_b_title);
  f.ref("xp", result.xp);
  f.ref("msg", result.msg);
  f.ref("fin_b_img", result.fin_b_img);
  f.ref("sld_img", result.sld_img);
  f.ref("fin_hint", result.fin_hint);
  f.ref("locks", hud.locks);
  f.ref("start_phase", hud.start_phase);
  f.ref("ribbon", result.ribbon);
  f.ref("star", sounds.star);
  f.ref("letter", sounds.letter);
  f.ref("won", sounds.won);
  f.ref("lost", sounds.lost);
  f.ref("lost_life", sounds.lost_life);
  f.ref("path", stage.path);
  f.ref("air_path", stage.air_path);
  f.ref("pt", stage.pt);
  f.ref("level_display", hud.level_display);
  f.ref("next", hud.next);
  f.ref("left", hud.left);
  f.ref("gpd", hud.gpd);
  f.ref("s_gp", hud.s_gp);
  f.ref("s_coins", hud.s_coins);
  f.ref("act", hud.act);
  f.ref("mission", hud.mission);
  f.ref("items", hud.items);
  f.ref("clips", sounds.clips);
  f.ref("tm", sounds.tm);
  f.ref("bc", sounds.bc);
  f.ref("wc", sounds.wc);
  f.ref("tick", sounds.tick);
  f.ref("msg_letter", sounds.msg_letter);
  f.ref("achivement", sounds.achievement);
  f.ref("rcs", sounds.rcs);
  f.ref("tut", hud.tut);
  f.ref("txt", hud.txt);
  f.ref("out_back", hud.out_back);
  f.val("menuob", menuob);
  f.val("fmenu", fmenu);
  f.val("done", done);
  f.ref("coinePanel", hud.coinePanel);
  f.ref("menu", hud.menu);
  f.ref("gpr", hud.gpr);
  f.ref("g_select", hud.g_select);
  f.ref("spec_select", hud.spec_select);
  f.ref("bset", hud.bset);
  f.ref("b2", hud.b2);
  f.ref("b3", hud.b3);
  f.ref("b4", hud.b4);
  f.ref("offer1", hud.offer1);
  f.ref("offer2", hud.offer2);
  f.ref("offer3", hud.offer3);
  f.ref("offer4", hud.offer4);
  f.ref("flying_coin", hud.flying_coin);
  f.ref("glist", stage.glist);
  f.ref("range_circle", stage.range_circle);
  f.ref("gun_options", stage.gun_options);
  f.ref("gun_options_animation", stage.gun_options_animation);
  f.ref("op3", stage.op3);
  f.ref("ring_prices", stage.ring_prices);
  f.ref("op4_label", stage.op4_label);
  f.ref("target_mark", stage.target_mark);
  f.ref("build_preview", stage.build_preview);
  f.ref("preview_range", stage.preview_range);
  f.ref("preview_pad", stage.preview_pad);
  f.ref("preview_price", stage.preview_price);
  f.ref("gun_click", sounds.gun_click);
  f.ref("gun_btn_click", sounds.gun_btn_click);
  f.ref("gbtn_click", sounds.gbtn_click);
  f.ref("pad_sound", sounds.pad_sound);
  f.ref("sell_sound", sounds.sell_sound);
  f.ref("boost_sound", sounds.boost_sound);
  f.ref("refill_sound", sounds.refill_sound);
  f.ref("low_fuel", sounds.low_fuel);
  f.ref("coin_sound", sounds.coin_sound);
  f.ref("panel_reset", hud.panel_reset);
}

// Compares scenes as well, so a caller running in one scene never gets the battle started in
// another. Before start() has claimed started_ the answer is null.
MissionController* MissionController::in(const dl::Scene& scene) {
  return started_ && started_->obj().scene() == &scene ? started_ : nullptr;
}

void MissionController::onDestroy() {
  KillReports::flush();  // the last frame's kills leave with the battle
  // Ends the claim made in start(), through which in() finds the battle.
  claim_.release();
}

// The battle's own music sits on the same object as this behaviour. It is separate from the shared
// `tmsc`, which setUpMission() turns down to 0 while a mission runs.
dl::AudioPlayer* MissionController::music() const { return obj().get<dl::AudioPlayer>(); }

void MissionController::start() {
  if (menuob) {
    ctx().shared().mis = 0;
    dl::Engine::get().setTargetFrameRate(60);
  }
  if (hud.txt) {
    hud.txt->obj().setActive(false);
    if (hud.out_back) hud.out_back->obj().setActive(false);
  }
  session.real = ctx().shared().mis != 0;
  session.catalogue = &ctx().catalogue();
  // Set before setUpMission(), which writes the GP and the coins into their labels.
  session.gp = ctx().shared().init_gamepoints;
  session.at_guns.clear();
  session.ringSite.clear();
  session.optionsSite.clear();
  handField();
  session.coins = PlayerRecord::Bank::coins();
  // The order matters: markSharedSounds() returns while `tmsc` is null, and on the first menu it
  // is this call that fills it. setUpMission() in turn mutes the shared players, so it follows
  // both.
  setUpSharedSounds();
  markSharedSounds();
  if (ctx().shared().mis != 0) setUpMission();
  session.delay = 60;
  claim_.take(this);
  stage.cen.clear();
  byProgress_.invalidate();
  stage.hbar.clear();
  if (ctx().shared().mis != 0 && hud.act && hud.mission) {
    if (ctx().shared().act == 1) hud.act->text = "KALAHARI DAY TIME";
    else if (ctx().shared().act == 2) hud.act->text = "KALAHARI NIGHT TIME";
    hud.mission->text = "Mission #" + std::to_string(ctx().shared().mis);
  }
  reportLeaderboardLoad();
  startRoutine(reportKills());
  // Has to precede both endings below, since firstDescription() reads the session's phase list for
  // its count and its first entry.
  buildPhaseList();
  stage.points.clear();
  // The demo battle starts by itself. A real mission stops at the description of its first phase.
  if (ctx().shared().mis == 0) {
    startMission();
    return;
  }
  if (hud.level_display) firstDescription();
}

// Every unit of the scene, templates included (their copies carry it), fights on this battle; the
// sites are kept for the panel, and the panel's gun templates are the session's.
void MissionController::handField() {
  stage.tiles.clear();
  for (dl::Behaviour* b : scene().behaviours(false)) {
    if (auto* u = dynamic_cast<OnField*>(b)) u->field = this;
    if (auto* t = dynamic_cast<Tile*>(b)) stage.tiles.push_back(t);
  }
  handToTemplates(scene().templates());
  session.guns.clear();
  // A missing template still takes its place as null, so index i means the same gun in
  // session.guns, in glist and on the panel's cards. Skipping it would price each later card with
  // its neighbour's gun.
  for (dl::GameObject* g : stage.glist) session.guns.push_back(g ? g->get<Gun>() : nullptr);
}

// Goes down through the children too, because a unit's behaviour may sit on a child of the
// template rather than on its root.
void MissionController::handToTemplates(dl::GameObject& o) {
  for (dl::Behaviour* b : o.behaviours())
    if (auto* u = dynamic_cast<OnField*>(b)) u->field = this;
  for (dl::GameObject* c : o.children()) handToTemplates(*c);
}

// The first menu after login makes the process-wide sound players out of its own.
void MissionController::setUpSharedSounds() {
  // Does nothing in a mission or in a scene not flagged as the first menu, so the shared players
  // have a single source.
  if (ctx().shared().mis != 0 || done || !fmenu) return;
  Sounds& k = sounds;
  if (ctx().shared().tmsc) {
    // A later visit to this scene (after signing out): the players already exist and play on, so
    // this scene's copies would only double them.
    if (k.tm) scene().destroy(&k.tm->obj());
    for (dl::AudioPlayer* p : {k.bc, k.wc, k.tick, k.msg_letter, k.achievement})
      if (p) scene().destroy(&p->obj());
    for (dl::AudioPlayer* p : k.rcs)
      if (p) scene().destroy(&p->obj());
    return;
  }
  // Emptied here and filled again by markSharedSounds(), once the reply players below are in
  // place.
  ctx().shared().rps = {};
  const float fx = PlayerRecord::Settings::fxv();
  ctx().shared().tmsc = k.tm;
  if (k.tm) k.tm->setVolume(PlayerRecord::Settings::mv());
  ctx().shared().bclick = k.bc;
  ctx().shared().tick = k.tick;
  ctx().shared().wclick = k.wc;
  ctx().shared().msg_letter = k.msg_letter;
  // The order is that of `rcs` in the scene data: three short replies, three medium, three long.
  // Moving an entry here gives a reply the wrong sound.
  dl::AudioPlayer** replies[] = {&ctx().shared().shortReplyRoger,  &ctx().shared().shortReplyOkay,
                                 &ctx().shared().shortReplyUhHuh,  &ctx().shared().mediumReplyWillDo,
                                 &ctx().shared().mediumReplyOnIt,  &ctx().shared().mediumReplyRightAway,
                                 &ctx().shared().longReplyOnMyWay, &ctx().shared().longReplyLeaveItToMe,
                                 &ctx().shared().longReplyYesSir};
  // Replies the scene does not supply become null: with 7 entries in `rcs`, the last two of the
  // nine are null. Code that walks the players therefore checks each one.
  for (size_t i = 0; i < 9; ++i) *replies[i] = i < k.rcs.size() ? k.rcs[i] : nullptr;
  // Asked for after the assignments above, so that the players just shared get the stored effects
  // volume.
  for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
    if (p) p->setVolume(fx);
  for (dl::AudioPlayer* c : k.clips)
    if (c) c->setVolume(fx);
  ctx().shared().achievement = k.achievement;
  // Reached on the first visit alone, as later ones return above. The answer is ignored, so the
  // game goes on whether or not ads are available.
  if (auto& ads = ctx().services().ads) ads->initialize([](bool) {});
}

void MissionController::markSharedSounds() {
  if (!ctx().shared().tmsc || done) return;
  keepAcrossScenes(ctx().shared().tmsc);
  for (dl::AudioPlayer* p : ctx().shared().effectPlayers()) keepAcrossScenes(p);
  keepAcrossScenes(ctx().shared().achievement);
  ctx().shared().rps = ctx().shared().replies();
}

void MissionController::setUpMission() {
  if (hud.s_gp) hud.s_gp->text = std::to_string(session.gp) + " GP";
  if (hud.tut) {
    hud.tut->tut_id = ctx().shared().mis;
    hud.tut->begin();
  }
  // Mission 1 with 400 coins opens the coin panel and with 399 leaves it as it is. From mission 3
  // on it opens whatever the balance.
  if ((session.coins > 399 || ctx().shared().mis > 2) && hud.coinePanel) hud.coinePanel->setBool("f", true);
  if (hud.s_coins) hud.s_coins->text = std::to_string(session.coins) + " C ";
  session.gspeed = 1;
  // Silenced rather than stopped, because the menu music is a shared player that outlives the
  // scene.
  if (ctx().shared().tmsc) ctx().shared().tmsc->setVolume(0);
  if (dl::AudioPlayer* m = music()) m->setVolume(PlayerRecord::Settings::mv());
  // A true ingmm() means muted. The test follows the line that sets the stored volume, so the mute
  // has the last word.
  if (PlayerRecord::Settings::ingmm()) {
    if (dl::AudioPlayer* m = music()) m->setVolume(0);
    if (hud.items.size() > 11 && hud.items[11]) hud.items[11]->color = kDimmed;
  }
  if (PlayerRecord::Settings::ingfxv()) {
    for (dl::AudioPlayer* p : ctx().shared().effectPlayers())
      if (p) p->setVolume(0);
    if (hud.items.size() > 12 && hud.items[12]) hud.items[12]->color = kDimmed;
  }
}

// At the end of every frame, after every unit has moved: the frame's kills in one report a counter.
dl::Routine MissionController::reportKills() {
  for (;;) {
    // Flushes before the first wait and then once a frame. Kills made after the last round are
    // sent by onDestroy().
    KillReports::flush();
    co_await dl::frames(1);
  }
}

void MissionController::reportLeaderboardLoad() {
  auto& games = ctx().services().games;
  if (!games) return;
  // The answer can arrive after the battle's object is gone, so the callback tests this handle
  // before it touches `result`. On a failed load st_score keeps its value.
  dl::ObjHandle self = obj().handle();
  games->loadPlayerScore(GamesIds::leaderboard_total_score, [this, self](bool ok, long long score) {
    if (ok && self) result.st_score = score;
  });
}

void MissionController::firstDescription() {
  setGunsAndSpecs();
  // An empty list (a mission of the other act) shows "PHASE 0/0" rather than a phase it lacks.
  const std::vector<MDetails>& ml = session.ml;
  // `level` counts from 0 and the label from 1: level 0 of 5 phases reads "PHASE 1/5".
  const int shown = ml.empty() ? 0 : session.level + 1;
  hud.level_display->text = "PHASE " + std::to_string(shown) + "/" + std::to_string(ml.size());
  if (!hud.next) return;
  hud.next->text = "";
  if (session.level >= 0 && session.level < static_cast<int>(ml.size()))
    BattleSession::describePhase(hud.next->text, ml[static_cast<size_t>(session.level)], " (shielded)");
}

// The order follows the data: the clock may spawn a unit, the leak watch then looks at the field,
// and the HUD shows what the frame left behind.
void MissionController::update() {
  if (hud.s_gp) {
    ++hud.s;
    // The blink is dropped on every 20th frame rather than 20 frames after it began, so one blink
    // lasts between 1 and 20 frames.
    if (hud.s % 20 == 0)
      if (auto* an = hud.s_gp->obj().get<dl::Animator>()) an->setBool("blink", false);
  }
  stepSpawnClock();
  if (session.ongoing && !session.pause && ctx().shared().mis != 0) leakWatch_.observe(*this);
  if (session.finish && ctx().shared().mis != 0) stepEndSequence();
  // An empty or missing `gpd` holds the whole HUD step back, cards and previews included.
  if (hud.gpd && !hud.gpd->text.empty()) stepHud();
}

// The session names at most one spawner a tick, and the name is looked up among this class's ops.
// A new spawner name therefore needs an op registered under the same name.
void MissionController::stepSpawnClock() {
  const std::optional<std::string> due = session.tickClock();
  // A unit with no spawner would hold its phase open for good; say which name is missing.
  if (due && !dl::Ops::get().call(*this, *due, {}))
    dl::Engine::get().brokenLink("MissionController has no spawner " + *due);
}

// Runs on a frame count, and each stage tests for one exact frame so that it fires once. A life of
// 7 gives stars at frames 20 and 40, a life of 10 adds the third at 60, and a life of 0 gives none
// though the soldier still plays.
void MissionController::stepEndSequence() {
  ResultBox& r = result;
  const int life = session.life;
  ++r.sts;
  if (r.sts == 20) {
    if (r.shineContainer) r.shineContainer->localScale = {1.351491f, 1.351491f};
    if (r.soldier) r.soldier->setBool("fin", true);
    if (life > 0) {
      if (r.s1) r.s1->setBool("fin", true);
      if (sounds.star) sounds.star->play();
    }
  }
  if (r.sts == 40 && life >= 5) {
    if (r.s2) r.s2->setBool("fin", true);
    if (sounds.star) sounds.star->play();
  }
  if (r.sts == 60 && life == 10) {
    if (r.s3) r.s3->setBool("fin", true);
    if (sounds.star) sounds.star->play();
  }
  // The first letter comes at frame 32 and then one every second frame, so 20 letters end at frame
  // 70.
  if (r.sts >= 31 && r.sts % 2 == 0) typeMsg();
}

void MissionController::stepHud() {
  hud.gpd->text = std::to_string(session.gp) + " GP";
  if (hud.panel_reset) hud.panel_reset->setActive(session.somethingPicked() && !session.finish);
  if (hud.start_phase) {
    const float lit = session.startable() ? 1.0f : 0.5f;
    hud.start_phase->color = {lit, lit, lit, 1};
  }
  // The coin panel's label follows too, except while an exchange's coins are counting it up.
  if (hud.s_gp && session.pendingGp == 0) hud.s_gp->text = hud.gpd->text;
  stepCards();
  stepPreview();
  ++stage.fr;
  stepAirPreview();
}

// `atp` serves both directions: the next route point to dot while drawing, the next dot to remove
// while clearing. Whoever flips drawAT has to set it back to 0. At one dot every 5 frames, a route
// of 12 points takes about 60 frames to appear.
void MissionController::stepAirPreview() {
  Stage& st = stage;
  if (st.drawAT) {
    if (st.atp < static_cast<int>(st.air_path.size()) && st.fr % 5 == 0 && st.pt) {
      dl::GameObject& dot = scene().instantiate(*st.pt);
      dot.setActive(true);
      dot.setPosition(st.air_path[static_cast<size_t>(st.atp)]->position());
      dot.setRotation(0);
      st.points.push_back(dot.get<dl::SpriteRenderer>());
      ++st.atp;
    }
    return;
  }
  // Every dot has had its turn, so the list of handles can go. With nothing drawn this is the idle
  // path.
  if (st.atp >= static_cast<int>(st.points.size())) {
    st.points.clear();
    return;
  }
  if (st.fr % 5 == 0) {
    if (dl::SpriteRenderer* dot = st.points[static_cast<size_t>(st.atp)].get()) scene().destroy(&dot->obj());
    ++st.atp;
  }
}

// Adds one character a call and stops for good once `cl` reaches the end of the closing words.
void MissionController::typeMsg() {
  ResultBox& r = result;
  if (r.cl >= static_cast<int>(r.closingWords.size())) return;
  if (r.msg) r.msg->text += r.closingWords[static_cast<size_t>(r.cl)];
  if (sounds.letter) sounds.letter->play();
  ++r.cl;
}

// Starts the blink that update() ends.
void MissionController::showGp() {
  if (!hud.s_gp) return;
  hud.s_gp->text = std::to_string(session.gp) + " GP";
  if (auto* an = hud.s_gp->obj().get<dl::Animator>()) an->setBool("blink", true);
}

// Counts the label up as coins arrive and leaves session.gp alone: "120 GP" and a coin worth 5
// show "125 GP". It works because stepHud() does not rewrite the label while pendingGp is not 0.
void MissionController::coinLanded(int add) {
  if (!hud.s_gp) return;
  // Display only: a label that does not start with a number counts as 0 rather than failing.
  const std::string& t = hud.s_gp->text;
  int shown = 0;
  try {
    shown = std::stoi(t.substr(0, t.find(' ')));
  } catch (const std::exception&) {
  }
  hud.s_gp->text = std::to_string(Amount::add(shown, add)) + " GP";
  if (auto* an = hud.s_gp->obj().get<dl::Animator>()) an->setBool("blink", true);
}

// of() comes first, since it brings the order up to date for this frame and runs() then describes
// that order.
Battlefield::Targets MissionController::targets() {
  const std::vector<Enemy*>& units = byProgress_.of(stage.cen, dl::Engine::get().frameCount());
  return {units, byProgress_.runs()};
}

Battlefield::Clock MissionController::clock() const { return {session.pause, session.finish, session.gspeed}; }

int MissionController::liveEnemies() const {
  int n = 0;
  for (auto& e : stage.cen)
    if (Enemy* en = e.get(); en && en->health > 0) ++n;
  return n;
}

// --- toast -------------------------------------------------------------------------------------

void MissionController::showToast(const std::string& text, int duration) {
  // One toast at a time: while the label is showing, a new text is dropped rather than queued.
  // start() hides the label, so the first toast can get through.
  if (!hud.txt || hud.txt->obj().activeSelf()) return;
  startRoutine(showToastCOR(text, duration));
}

// Takes the text by value and moves it on, because the routine outlives the string the caller of
// showToast() passed.
dl::Routine MissionController::showToastCOR(std::string text, int duration) {
  return Toast::play(hud.txt, hud.out_back, std::move(text), duration);
}
