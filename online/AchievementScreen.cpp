/*
 * Shows a list of achievements a page at a time by refilling a fixed set of row widgets. Opening
 * draws whatever list is held from before and asks the games service again; the answer replaces
 * that list only on success. The list and the page index are the whole state: opening, turning a
 * page and a new answer each end in the same page fill, which sets the rows, the summary, the page
 * number and the arrows. The row widgets lie in parallel vectors, so one index picks the parts of
 * one row.
 */
#include "online/AchievementScreen.h"

#include <algorithm>

#include "online/KillReports.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"

namespace {
const char* const kLoading = "LOADING...";
const char* const kFailed = "The achievements could not be loaded. Try again later.";
const dl::Color kWonInk{1.0f, 0.85f, 0.45f, 1}, kOpenInk{0.95f, 0.9f, 0.82f, 1}, kDimInk{0.72f, 0.64f, 0.55f, 1};

void click() {
  if (ctx().shared().bclick) ctx().shared().bclick->play();
}

std::string progressText(const dl::AchievementState& a) {
  if (a.unlocked) return "UNLOCKED";
  if (!a.incremental) return "LOCKED";
  // The kill counters show kills, not the service's steps.
  const long long per = KillReports::stepsPerKill(a.id.c_str());
  // Whole division drops a kill only partly counted: at 10 steps a kill, 259 of 1000 steps reads
  // "25 / 100".
  return std::to_string(a.currentSteps / per) + " / " + std::to_string(a.totalSteps / per);
}
}  // namespace

void AchievementScreen::describe(dl::Fields& f) {
  f.ref("box", box);
  f.ref("status", status);
  f.ref("summary", summary);
  f.ref("page_no", page_no);
  f.ref("rows", rows);
  f.ref("plates", plates);
  f.ref("medals", medals);
  f.ref("titles", titles);
  f.ref("descs", descs);
  f.ref("tracks", tracks);
  f.ref("fills", fills);
  f.ref("steps", steps);
  f.ref("prev", prev);
  f.ref("next", next);
}

void AchievementScreen::start() {
  current_.take(this);
  if (box) box->setActive(false);
}

void AchievementScreen::onDestroy() { current_.release(); }

// Answers true only when the box was open and this call closed it; otherwise the press is not
// taken here.
bool AchievementScreen::onBack() {
  if (!box || !box->activeSelf()) return false;
  closeAchievements();
  return true;
}

// Opens at once on the last list shown, if any, and asks again: progress moves between visits.
void AchievementScreen::open() {
  if (!box) return;
  box->setActive(true);
  page = 0;
  fillPage();
  // With an older list on show the request runs unannounced.
  if (list.empty() && status) status->text = kLoading;
  auto& games = ctx().services().games;
  // Having no games service is handled as a failed answer: a list held from before stays, and an
  // empty one gives the failure text.
  if (!games) return show(false, {});
  // The answer can come after this screen is gone, so the handle travels with the callback and is
  // tested before `this` is touched.
  dl::ObjHandle self = obj().handle();
  games->loadAchievements([this, self](bool ok, const std::vector<dl::AchievementState>& answer) {
    if (self) show(ok, answer);
  });
}

void AchievementScreen::closeAchievements() {
  click();
  if (box) box->setActive(false);
}

void AchievementScreen::turnAchievements(int by) {
  // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs low <=
  // high. On the last of 3 pages, page 2, a step of +1 clamps back to 2 and ends without click or
  // redraw.
  const int to = std::clamp(page + by, 0, std::max(0, pages() - 1));
  if (to == page) return;
  click();
  page = to;
  fillPage();
}

int AchievementScreen::pages() const {
  // Rounds up: 13 achievements on 6 rows give (13 + 5) / 6 = 3 pages. The minimum of 1 avoids
  // dividing by zero when no rows are wired; an empty list gives 0 pages.
  const size_t per = std::max<size_t>(rows.size(), 1);
  return static_cast<int>((list.size() + per - 1) / per);
}

void AchievementScreen::show(bool ok, const std::vector<dl::AchievementState>& answer) {
  if (ok) list = answer;
  // The new list may be shorter than the one being paged through, so the page is pulled back into
  // range before it is used.
  page = std::min(page, std::max(0, pages() - 1));
  fillPage();
  if (status) status->text = ok ? "" : list.empty() ? kFailed : "";
}

void AchievementScreen::fillPage() {
  // On page 2 with 6 rows the first entry is 12; rows that run past the end of the list are hidden
  // and keep their old content.
  const size_t first = static_cast<size_t>(page) * rows.size();
  for (size_t r = 0; r < rows.size(); ++r) {
    const bool used = first + r < list.size();
    if (rows[r]) rows[r]->setActive(used);
    if (used) fillRow(r, list[first + r]);
  }
  const auto won = std::count_if(list.begin(), list.end(), [](const auto& a) { return a.unlocked; });
  if (summary)
    summary->text = list.empty() ? "" : std::to_string(won) + " / " + std::to_string(list.size()) + " UNLOCKED";
  if (page_no) page_no->text = list.empty() ? "" : "PAGE " + std::to_string(page + 1) + " / " + std::to_string(pages());
  if (prev) prev->setActive(page > 0);
  if (next) next->setActive(page + 1 < pages());
}

// Each vector is checked for length and null on its own, so a row lacking some part still fills
// the others.
void AchievementScreen::fillRow(size_t r, const dl::AchievementState& a) {
  if (r < plates.size() && plates[r]) plates[r]->sprite = a.unlocked ? "ach_row_won" : "ach_row";
  if (r < medals.size() && medals[r]) medals[r]->sprite = a.unlocked ? "mn_medal" : "ach_medal_off";
  if (r < titles.size() && titles[r]) {
    titles[r]->text = a.title.empty() ? a.id : a.title;
    titles[r]->color = a.unlocked ? kWonInk : kOpenInk;
  }
  if (r < descs.size() && descs[r]) descs[r]->text = a.description;
  if (r < tracks.size() && tracks[r]) tracks[r]->setActive(a.incremental);
  if (r < fills.size() && fills[r]) {
    // An unlocked achievement fills the bar whatever its step count, and a total of 0 gives an
    // empty bar instead of a division by zero.
    const double share = a.unlocked ? 1.0 : a.totalSteps > 0 ? double(a.currentSteps) / double(a.totalSteps) : 0.0;
    fills[r]->fillAmount = static_cast<float>(std::clamp(share, 0.0, 1.0));
  }
  if (r < steps.size() && steps[r]) {
    steps[r]->text = progressText(a);
    steps[r]->color = a.unlocked ? kWonInk : kDimInk;
  }
}

void AchievementScreen::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<AchievementScreen>();
  ops.op<AchievementScreen>("closeAchievements", &AchievementScreen::closeAchievements);
  ops.op<AchievementScreen>("turnAchievements", &AchievementScreen::turnAchievements);
}
