/*
 * Runs one act's entry on the mission screen: selecting it updates the texts, map and shared act
 * number, then starts a fade during which the background is swapped. gotoAct() arms the swap by
 * setting id, update() counts its progress in atime, and swapBack() changes the picture and
 * disarms it. The Act elements share the current act through ctx().shared(), and a new selection
 * cancels a swap pending in another element.
 */
#include "screens/Act.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "screens/MissionData.h"
#include "screens/MissionPanel.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {
bool playable(int act) { return act == 1 || act == 2; }
}  // namespace

std::string Act::backSprite(int act) {
  if (act == 1) return "6886995";
  if (act == 2) return "19596669";
  return "";
}

std::string Act::mapSprite(int act) { return "map" + std::to_string(act); }

std::string Act::missSprite(int act) { return "act_" + std::to_string(act) + "_miss"; }

// An empty result means there is no message, and gotoAct() then shows no toast.
std::string Act::comingSoon(int act) {
  switch (act) {
    case 3: return "Third war is comming soon!";
    case 4: return "Fourth war is comming soon!";
    case 5: return "Fifth war is comming soon!";
    default: return "";
  }
}

void Act::describe(dl::Fields& f) {
  f.ref("shine", shine);
  f.ref("ms", ms);
  f.ref("mback", mback);
  f.ref("minimap", minimap);
  f.ref("mn", mn);
  f.ref("md", md);
  f.val("mname", mname);
  f.val("mdesc", mdesc);
  f.val("aid", aid);
}

void Act::start() {
  an = mback ? mback->obj().get<dl::Animator>() : nullptr;
  // Without this, gotoAct() would take a leftover act number for the current selection and return
  // early.
  ctx().shared().act = 0;
}

void Act::update() {
  // Runs once, on the first update rather than in start(), where another element's start() could
  // reset the act just opened.
  if (sec == 0) {
    sec = 1;
    // The screen opens on the act the player is in: act 2 once mission 12 has been won.
    const int prog = PlayerRecord::Progress::prog();
    if (prog > 12) {
      if (aid == 2) gotoAct(2);
    } else if (prog > 0) {
      if (aid == 1) gotoAct(1);
    }
  }
  if (!playable(id)) return;
  // Counts updates, not seconds, and only while the animator is in this state.
  if (an && an->isState("miss_back")) ++atime;
  if (atime == animLeangth) swapBack();
}

void Act::swapBack() {
  if (mback) mback->sprite = backSprite(id);
  if (an) an->setBool("fade", false);
  // Zero is not a playable act, so update() stops counting until the next selection.
  id = 0;
  atime = 0;
}

void Act::gotoAct(int act) {
  if (act == ctx().shared().act) return;
  if (mn) mn->text = mname;
  if (md) md->text = mdesc;
  id = act;
  // An act that cannot be played still shows its name and description, but leaves the shared act
  // and the background as they are.
  if (!playable(act)) {
    if (MissionPanel::st && !comingSoon(act).empty()) MissionPanel::st->showToast(comingSoon(act), 2);
    return;
  }
  if (shine) shine->enabled = true;
  if (minimap) minimap->sprite = mapSprite(aid);
  // A click sound that is still playing is not restarted.
  if (ctx().shared().bclick && !ctx().shared().bclick->isPlaying()) ctx().shared().bclick->play();
  ctx().shared().act = act;
  if (an) an->setBool("fade", true);
  // The newest selection owns the background swap; an older one still counting would otherwise
  // put its own picture back after the fade.
  for (dl::Behaviour* b : scene().behaviours(false))
    if (auto* other = dynamic_cast<Act*>(b); other && other != this && playable(other->id)) {
      other->id = 0;
      other->atime = 0;
    }
  if (atime == animLeangth) swapBack();
  for (MissionData* m : ms)
    if (m) m->reset();
  if (MissionPanel::st)
    for (dl::Image* img : MissionPanel::st->imgs)
      if (img) img->enabled = false;
  if (shine) shine->enabled = true;
}

// The whole mission pick registers through here: its act elements, buttons and panel.
void Act::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<Act>();
  ops.op<Act>("gotoAct", &Act::gotoAct);
  MissionData::registerOps();
  MissionPanel::registerOps();
}
