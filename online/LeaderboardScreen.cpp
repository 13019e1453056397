/*
 * Fills a fixed set of scene rows from one request for the top scores. open() blanks the screen
 * and asks the games service, and show() then writes the answer, the failure or the empty board
 * into the same widgets. The row vectors run in parallel: index i is the same line in each of
 * them.
 */
#include "online/LeaderboardScreen.h"

#include "online/GamesIds.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"

namespace {
const char* const kLoading = "LOADING...";
const char* const kFailed = "The leaderboard could not be loaded. Try again later.";
const char* const kEmpty = "Nobody is on the board yet.";
const dl::Color kPodium[] = {{1.0f, 0.8f, 0.25f, 1}, {0.82f, 0.84f, 0.88f, 1}, {0.85f, 0.55f, 0.3f, 1}};
const dl::Color kPlain{0.55f, 0.42f, 0.32f, 1};

// Grouped thousands make a long total readable at a glance.
std::string grouped(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}
}  // namespace

void LeaderboardScreen::describe(dl::Fields& f) {
  f.ref("box", box);
  f.ref("status", status);
  f.ref("lines", lines);
  f.ref("bands", bands);
  f.ref("chips", chips);
  f.ref("places", places);
  f.ref("names", names);
  f.ref("scores", scores);
  f.ref("own_rank", own_rank);
  f.ref("own_score", own_score);
}

void LeaderboardScreen::start() {
  current_.take(this);
  if (box) box->setActive(false);
}

void LeaderboardScreen::onDestroy() { current_.release(); }

// Reports true only when there was an open box to close.
bool LeaderboardScreen::onBack() {
  if (!box || !box->activeSelf()) return false;
  closeLeaderboard();
  return true;
}

void LeaderboardScreen::open() {
  if (!box) return;
  box->setActive(true);
  // Rows of an earlier opening would otherwise stay visible under the loading text.
  for (dl::GameObject* l : lines)
    if (l) l->setActive(false);
  if (own_rank) own_rank->text = "";
  if (own_score) own_score->text = "";
  if (status) status->text = kLoading;
  auto& games = ctx().services().games;
  if (!games) return show(false, {});
  dl::ObjHandle self = obj().handle();
  // The answer may come after the screen's object is gone, so the handle is tested before this is
  // used.
  games->loadTopScores(GamesIds::leaderboard_total_score, [this, self](bool ok, const dl::LeaderboardPage& page) {
    if (self) show(ok, page);
  });
}

void LeaderboardScreen::closeLeaderboard() {
  if (ctx().shared().bclick) ctx().shared().bclick->play();
  if (box) box->setActive(false);
}

void LeaderboardScreen::show(bool ok, const dl::LeaderboardPage& page) {
  if (status) status->text = !ok ? kFailed : page.top.empty() ? kEmpty : "";
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool used = ok && i < page.top.size();
    if (lines[i]) lines[i]->setActive(used);
    if (!used) continue;
    const dl::ScoreEntry& e = page.top[i];
    if (i < bands.size() && bands[i]) bands[i]->sprite = e.own ? "lb_line_own" : "lb_line";
    // The colour follows the rank, not the row: rank 3 takes kPodium[2]. The range check keeps
    // other ranks from indexing outside the three colours.
    if (i < chips.size() && chips[i]) chips[i]->color = e.rank >= 1 && e.rank <= 3 ? kPodium[e.rank - 1] : kPlain;
    if (i < places.size() && places[i]) places[i]->text = std::to_string(e.rank);
    if (i < names.size() && names[i]) names[i]->text = e.displayName.empty() ? "Unnamed player" : e.displayName;
    if (i < scores.size() && scores[i]) scores[i]->text = grouped(e.score);
  }
  // After a failure the player's own lines stay blank, as open() left them, instead of claiming
  // that the player is unranked.
  if (!ok) return;
  if (own_rank) own_rank->text = page.own ? "YOUR RANK  #" + std::to_string(page.own->rank) : "YOU ARE NOT RANKED YET";
  if (own_score)
    own_score->text = page.own ? "TOTAL SCORE  " + grouped(page.own->score) : "Win a mission to enter the board.";
}

void LeaderboardScreen::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<LeaderboardScreen>();
  ops.op<LeaderboardScreen>("closeLeaderboard", &LeaderboardScreen::closeLeaderboard);
}
