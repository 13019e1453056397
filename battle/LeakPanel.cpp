#include "battle/LeakPanel.h"

#include <algorithm>
#include <cmath>

#include "battle/LeakReport.h"
#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "units/Tile.h"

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
  const MissionController* m = MissionController::in(scene());
  if (!m || ctx().shared().mis == 0 || m->leaks.serial == seen_) return;
  seen_ = m->leaks.serial;
  if (m->session.finish || m->leaks.report.count() == 0 || !PlayerRecord::Settings::leakPanel()) {
    closeLeaks();
    return;
  }
  show(m->leaks.report);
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
  place();
}

void LeakPanel::place() {
  if (!homeKnown_) home_ = obj().localPos, homeKnown_ = true;
  // Along the build panel first, then higher up the map up to the top bar; offsets from the
  // authored spot.
  static const dl::Vec2 kSpots[] = {{0, 0},   {-370, 0},   {370, 0},   {-185, 0},   {185, 0},
                                    {0, 150}, {-370, 150}, {370, 150}, {-185, 150}, {185, 150},
                                    {0, 300}, {-370, 300}, {370, 300}, {-185, 300}, {185, 300},
                                    {0, 399}, {-370, 399}, {370, 399}, {-185, 399}, {185, 399}};
  // The first spot that covers nothing a player needs; failing that, the one covering least.
  dl::Vec2 best = home_;
  int least = -1;
  for (dl::Vec2 d : kSpots) {
    obj().localPos = home_ + d;
    const int n = coversNeeded();
    if (n == 0) return;
    if (least < 0 || n < least) best = obj().localPos, least = n;
  }
  obj().localPos = best;
}

// How many pads, sites (for sale or not yet) and controls the panel covers.
int LeakPanel::coversNeeded() {
  dl::Engine& e = dl::Engine::get();
  auto inPanel = [&](const dl::GameObject* o) {
    for (; o; o = o->parent())
      if (o == panel) return true;
    return false;
  };
  // The panel's box on the screen: what lies within it is covered, whatever is drawn on top.
  const dl::Image* box = panel->get<dl::Image>();
  const dl::Vec2 at = e.screenCentre(*panel), k = panel->lossyScale();
  // Half a pad beyond its edges, so no part of a pad or a button lies under it.
  constexpr float kClear = 30;
  const dl::Vec2 half = box ? dl::Vec2{box->size.x * k.x / 2 + kClear, box->size.y * k.y / 2 + kClear} : dl::Vec2{};
  auto underPanel = [&](const dl::GameObject& o) {
    // A control faded out (the result box before the end) is none a player can tap.
    if (!o.activeInHierarchy() || o.groupAlpha() < 0.05f || inPanel(&o)) return false;
    const dl::Vec2 p = e.screenCentre(o);
    return inPanel(e.pickAt(p)) || (std::abs(p.x - at.x) < half.x && std::abs(p.y - at.y) < half.y);
  };
  int n = 0;
  if (const MissionController* m = MissionController::in(scene()))
    for (const Tile* t : m->stage.tiles)
      // Every site: one not yet for sale may be offered once the pad is picked.
      if (t && underPanel(t->pad ? t->pad->obj() : t->obj())) ++n;
  scene().each(
      [&](dl::GameObject& o) {
        if (o.get<dl::Button>() && underPanel(o)) ++n;
      },
      true);
  return n;
}

// The strip stands for the whole route, start on the left: red where no gun reaches, a mark where
// the last gun lost each kind that got through.
void LeakPanel::showStrip(size_t s, bool air, const LeakReport& r) {
  // A route with neither a leak nor a gap hides its whole strip.
  const bool used = std::any_of(r.through.begin(), r.through.end(), [air](auto& t) { return t.air == air; }) ||
                    std::any_of(r.uncovered.begin(), r.uncovered.end(), [air](auto& u) { return u.air == air; });
  if (strips[s]) strips[s]->setActive(used);
  size_t g = 0, k = 0;
  for (const LeakReport::Stretch& u : r.uncovered) {
    if (u.air != air || g >= kGapsPerStrip) continue;
    // The air strip's gap with g = 2 uses slot 1 * 4 + 2 = 6. A null or absent slot still uses up
    // its number.
    dl::Image* img = s * kGapsPerStrip + g < gaps.size() ? gaps[s * kGapsPerStrip + g] : nullptr;
    ++g;
    if (!img) continue;
    img->obj().setActive(true);
    // The middle of the stretch, counted from the strip's centre: at width 250, a stretch from 20
    // to 40 gives -125 + 250 * 60 / 200 = -50.
    img->obj().localPos.x = -stripWidth / 2 + stripWidth * static_cast<float>(u.from + u.to) / 200.0f;
    // The same stretch is 250 * 20 / 100 = 50 wide. One of a single percent has from equal to to
    // and would be 0 wide, so it gets 3.
    img->size.x = std::max(3.0f, stripWidth * static_cast<float>(u.to - u.from) / 100.0f);
  }
  for (; g < kGapsPerStrip; ++g)
    if (s * kGapsPerStrip + g < gaps.size() && gaps[s * kGapsPerStrip + g])
      gaps[s * kGapsPerStrip + g]->obj().setActive(false);
  for (const LeakReport::Through& t : r.through) {
    // A kind that no gun ever had in range has no place to mark and takes no slot.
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
