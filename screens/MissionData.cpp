/*
 * Runs one slot of the mission pick as a short timed sequence. start() and reset() hide the slot,
 * update() counts frames, and when the count meets stime, reveal() compares the slot's mission
 * number with the stored progress. That comparison sets both the look and the unlocked flag,
 * without which gotoMission() does nothing. The act comes from the shared state, so one button
 * stands for a different mission in each act.
 */
#include "screens/MissionData.h"

#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "screens/Act.h"
#include "screens/MissionPanel.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {
void show(dl::Image* img, bool on) {
  if (img) img->enabled = on;
}
}  // namespace

void MissionData::describe(dl::Fields& f) {
  f.ref("a", a);
  f.ref("back", back);
  f.ref("st1", st1);
  f.ref("st2", st2);
  f.ref("st3", st3);
  f.ref("lvl", lvl);
  f.ref("hint", hint);
  f.val("currentMiss", currentMiss);
  f.val("soff", soff);
}

dl::Image* MissionData::face() const { return a ? a->obj().get<dl::Image>() : obj().get<dl::Image>(); }

// A hidden face takes no taps: the button goes with it.
void MissionData::showFace(bool on) {
  dl::Image* img = face();
  show(img, on);
  if (img)
    if (auto* b = img->obj().get<dl::Button>()) b->interactable = on;
}

void MissionData::hideAll() {
  show(back, false);
  for (dl::Image* s : {st1, st2, st3}) show(s, false);
  if (lvl) lvl->obj().setActive(false);
  if (hint) hint->setActive(false);
  showFace(false);
}

void MissionData::start() {
  hideAll();
  // Three frames per slot stagger the reveal: slot 1 appears on frame 3, slot 12 on frame 36.
  // Slots count from 1, since update() raises the counter before comparing and would never meet a
  // stime of 0.
  stime = soff * 3;
}

void MissionData::reset() {
  hideAll();
  if (a) a->setBool("trans", false);
  if (currentMiss) {
    show(back, true);
    if (dl::Image* img = face()) img->sprite = Act::missSprite(ctx().shared().act);
  }
  // Without this the counter would already be past stime, the equality in update() would not come
  // true again, and the slot would stay hidden.
  fr = 0;
}

void MissionData::update() {
  ++fr;
  // Nothing to show before an act is chosen.
  if (fr == stime && ctx().shared().act > 0) reveal();
}

void MissionData::reveal() {
  if (a) a->setBool("trans", true);
  show(back, false);
  for (dl::Image* s : {st1, st2, st3})
    if (s) {
      s->sprite = "star_empty";
      s->enabled = true;
    }
  if (lvl) lvl->obj().setActive(true);
  showFace(true);
  unlocked = false;

  // Numbers run on across the acts, twelve to each: slot 3 of act 2 is 3 + 24 - 12 = 15.
  const int n = missionNumber(soff, ctx().shared().act);
  if (lvl) lvl->text = std::to_string(n);
  const int prog = PlayerRecord::Progress::prog();
  dl::Image* img = face();
  // With progress 4, mission 5 is locked, mission 4 is open and marked by back as the next to
  // play, and mission 3 is simply open.
  if (prog < n) {
    if (img) img->sprite = Act::kLockSprite;
    if (hint) hint->setActive(lockedByALesserWin(n, prog));
    return;
  }
  if (prog == n) show(back, true);
  if (img) img->sprite = Act::missSprite(ctx().shared().act);
  unlocked = true;
  const int stars = PlayerRecord::Progress::missionStars(n);
  // No stars keeps the three empty ones set above. A count over 3 would index past the array
  // below, so it stops here too.
  if (stars < 1 || stars > 3) return;
  dl::Image* filled[] = {st1, st2, st3};
  for (int i = 0; i < stars; ++i)
    if (filled[i]) filled[i]->sprite = "star_fill";
}

// The mission before was won, yet not with every life, so it stayed the last one open.
bool MissionData::lockedByALesserWin(int n, int prog) {
  // With progress 4, mission 5 gets the hint if mission 4 has a star; mission 6 does not, as its
  // direct predecessor is not the one holding it back.
  return n > 1 && prog == n - 1 && PlayerRecord::Progress::missionStars(n - 1) >= 1;
}

void MissionData::gotoMission(int mid) {
  if (!unlocked) return;
  if (ctx().shared().bclick) ctx().shared().bclick->play();
  MissionPanel* panel = MissionPanel::st;
  if (ctx().shared().act == 1) {
    if (panel && panel->loading) panel->loading->setActive(true);
    SLoader::Load(SID::Act1);
  } else if (ctx().shared().act == 2) {
    if (ctx().shared().unlocked(GlobalData::ZAT)) {
      if (panel && panel->loading) panel->loading->setActive(true);
      SLoader::Load(SID::Act2);
    } else if (panel) {
      panel->showToast("You must have air support before start the second war", 2);
    }
  }
  ctx().shared().mis = missionNumber(mid, ctx().shared().act);
}

void MissionData::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<MissionData>();
  ops.op<MissionData>("gotoMission", &MissionData::gotoMission);
}
