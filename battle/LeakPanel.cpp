#include "battle/LeakPanel.h"

#include <algorithm>

#include "battle/LeakReport.h"
#include "battle/MissionController.h"
#include "platform/Ops.h"
#include "platform/Text.h"
#include "platform/Visual.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

void LeakPanel::describe(dl::Fields& f) {
  f.ref("panel", panel);
  f.ref("title", title);
  f.ref("lines", lines);
  f.ref("strips", strips);
  f.ref("gaps", gaps);
  f.ref("marks", marks);
  f.val("stripWidth", stripWidth);
}

void LeakPanel::start() {
  if (panel) panel->setActive(false);
}

// A new report shows once, unless it is empty, the battle is over or the player turned it off.
void LeakPanel::update() {
  const MissionController* m = MissionController::g;
  if (!m || ctx().shared().mis == 0 || m->leakSerial() == seen_) return;
  seen_ = m->leakSerial();
  if (m->finish || m->leakReport().count() == 0 || !PlayerRecord::leakPanel()) {
    closeLeaks();
    return;
  }
  show(m->leakReport());
}

void LeakPanel::show(const LeakReport& r) {
  if (!panel) return;
  const int n = r.count();
  if (title)
    title->text =
        "PHASE " + std::to_string(r.phase) + ": " + std::to_string(n) + (n == 1 ? " UNIT" : " UNITS") + " GOT THROUGH";
  const std::vector<std::string> text = r.lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i]) lines[i]->text = i < text.size() ? text[i] : "";
  for (size_t s = 0; s < strips.size(); ++s) showStrip(s, s == 1, r);
  panel->setActive(true);
}

// The strip stands for the whole route, start on the left: red where no gun reaches, a mark where
// the last gun lost each kind that got through.
void LeakPanel::showStrip(size_t s, bool air, const LeakReport& r) {
  const bool used = std::any_of(r.through.begin(), r.through.end(), [air](auto& t) { return t.air == air; }) ||
                    std::any_of(r.uncovered.begin(), r.uncovered.end(), [air](auto& u) { return u.air == air; });
  if (strips[s]) strips[s]->setActive(used);
  size_t g = 0, k = 0;
  for (const LeakReport::Stretch& u : r.uncovered) {
    if (u.air != air || g >= kGapsPerStrip) continue;
    dl::Image* img = s * kGapsPerStrip + g < gaps.size() ? gaps[s * kGapsPerStrip + g] : nullptr;
    ++g;
    if (!img) continue;
    img->obj().setActive(true);
    img->obj().localPos.x = -stripWidth / 2 + stripWidth * static_cast<float>(u.from + u.to) / 200.0f;
    img->size.x = std::max(3.0f, stripWidth * static_cast<float>(u.to - u.from) / 100.0f);
  }
  for (; g < kGapsPerStrip; ++g)
    if (s * kGapsPerStrip + g < gaps.size() && gaps[s * kGapsPerStrip + g])
      gaps[s * kGapsPerStrip + g]->obj().setActive(false);
  for (const LeakReport::Through& t : r.through) {
    if (t.air != air || t.lostAt < 0 || k >= kMarksPerStrip) continue;
    dl::Image* img = s * kMarksPerStrip + k < marks.size() ? marks[s * kMarksPerStrip + k] : nullptr;
    ++k;
    if (!img) continue;
    img->obj().setActive(true);
    img->obj().localPos.x = -stripWidth / 2 + stripWidth * static_cast<float>(t.lostAt) / 100.0f;
  }
  for (; k < kMarksPerStrip; ++k)
    if (s * kMarksPerStrip + k < marks.size() && marks[s * kMarksPerStrip + k])
      marks[s * kMarksPerStrip + k]->obj().setActive(false);
}

void LeakPanel::closeLeaks() {
  if (panel) panel->setActive(false);
}

void LeakPanel::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<LeakPanel>();
  ops.op<LeakPanel>("closeLeaks", &LeakPanel::closeLeaks);
}
