/*
 * Turns short phase strings into lists of units to spawn, and keeps the strings of the missions in
 * one static table. phases() picks the rows that match a mission and act and passes their text to
 * read(), which hands each string to parsePhase; that splits it at the plus signs and gives each
 * piece to parseEntry. A piece that cannot be read throws in parseEntry and is caught in
 * parsePhase, which turns it into a problem line and goes on with the next piece. Nothing parsed
 * is cached, so phases(), problems() and unitCount() read the text afresh on each call.
 */
#include "battle/WaveTable.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dl {

namespace {

// The position of a label is the kind index, both for parseEntry's lookup and for kindLabel, so
// reordering this list changes which enemy every phase means. A label too few would leave a null
// pointer at the end, which the comparison in parseEntry cannot take.
constexpr std::array<const char*, WaveTable::kKinds> kLabels = {"E1", "E2",  "E3",  "E4",  "E5",
                                                                "E6", "FE1", "FE2", "FE3", "FE4"};

// Each phase is written the way the designers write it: entries "KIND[(sh)]xCOUNT/GAP" joined by
// " + " in release order, and a trailing "[air]" for a phase that shows the air route preview.
// Kept as text so every line reads against the design table at a glance.
struct MissionRow {
  // Key that phases() matches; rows sharing it would be joined in table order.
  int mission;
  int act;  // 0: any act
  // Points at string literals, which live as long as the program, so rows can be copied without
  // owning the text.
  std::vector<const char*> phases;
};

// What cannot be read is a problem of the table, never of the battle: read() leaves it out.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Quotes the whole phase, not just the bad piece, so the line can be found by searching the table.
[[noreturn]] void malformed(std::string_view phase, const std::string& why) {
  throw Malformed(why + " in \"" + std::string(phase) + "\"");
}

// Strips plain spaces only; a tab stays and makes the entry unreadable. The result is a view into
// the caller's text, so nothing is copied.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Accepts a string only if all of it is one integer. An empty string, a value too large for int
// and trailing characters, as in "10 ", end in malformed(). A minus sign does parse, which is why
// parseEntry checks the range afterwards.
int number(std::string_view text, std::string_view phase) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) malformed(phase, "bad number");
  return v;
}

// Cuts the entry at its first 'x' and first '/'. For "E2(sh)x10/2" these are at 6 and 9: the label
// "E2(sh)" loses its suffix and sets power to 1, "E2" is kind 1, count is 10 and gap is 2, giving
// {1, 10, 2, 1}. Searching for the first 'x' works because no label contains one.
WaveEntry parseEntry(std::string_view e, std::string_view phase) {
  const size_t x = e.find('x');
  const size_t slash = e.find('/');
  // The slash must come after the 'x', or the length slash - x - 1 computed below would wrap round
  // to a huge value.
  if (x == std::string_view::npos || slash == std::string_view::npos || slash < x) malformed(phase, "bad entry");
  std::string_view label = e.substr(0, x);
  int power = 0;
  constexpr std::string_view kShield = "(sh)";
  // The suffix has to go before the lookup, since kLabels holds the bare names.
  if (label.ends_with(kShield)) {
    label.remove_suffix(kShield.size());
    power = 1;
  }
  int kind = -1;
  for (int k = 0; k < WaveTable::kKinds; ++k)
    if (label == kLabels[static_cast<size_t>(k)]) kind = k;
  if (kind < 0) malformed(phase, "unknown kind \"" + std::string(label) + "\"");
  const int count = number(e.substr(x + 1, slash - x - 1), phase);
  const int gap = number(e.substr(slash + 1), phase);
  if (count < 1 || gap < 1) malformed(phase, "count and gap must be positive");
  return {kind, count, gap, power};
}

// Returns whatever entries could be read and adds one line to problems for each that could not, so
// one bad entry does not cost the phase its others. The caller decides what to do with a phase
// that ends up without entries.
WavePhase parsePhase(std::string_view text, std::vector<std::string>& problems) {
  WavePhase p{{}, false, false};
  std::string_view rest = trim(text);
  constexpr std::string_view kAir = "[air]";
  // The marker is taken off before the split; otherwise it would stick to the last entry's gap and
  // "2 [air]" would fail as a number.
  if (rest.ends_with(kAir)) {
    p.air = true;
    rest = trim(rest.substr(0, rest.size() - kAir.size()));
  }
  while (!rest.empty()) {
    const size_t plus = rest.find('+');
    try {
      // Without a further plus sign, plus is npos and substr takes all that is left. The full text
      // goes along for the error message.
      p.entries.push_back(parseEntry(trim(rest.substr(0, plus)), text));
    } catch (const Malformed& e) {
      problems.emplace_back(e.what());
    }
    // Runs after a failed entry too, so the loop always moves on. The npos case needs its own
    // branch because npos + 1 wraps to 0 and would start the same text again.
    rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
  }
  // Derived from the entries that were kept: one shielded entry marks the whole phase, and a
  // shielded entry that was left out does not count.
  for (const WaveEntry& e : p.entries) p.shielded = p.shielded || e.power != 0;
  return p;
}

// The table keeps one mission a line, as it is read and tuned.
// clang-format off
const std::vector<MissionRow>& rows() {
  // Built on the first call and shared from then on; callers get a const reference to it.
  static const std::vector<MissionRow> table = {
      // Menu demo battle: one long phase that plays behind the menu.
      {0, 0, {"E1x50/1 + E2x40/2 + E1x30/1 + E2x20/2 + E1x50/1 + E2x40/2 + E1x100/1 + E2x100/2"}},

      // Act 1: ground kinds only, no shields, no air.
      {1, 1, {"E1x1/2", "E1x3/2", "E1x6/2", "E1x7/1", "E1x10/2", "E1x12/1", "E1x15/2", "E1x18/1", "E1x20/1", "E1x22/1"}},
      {2, 1, {"E1x2/1", "E1x4/1", "E1x8/1", "E2x2/2", "E2x4/2", "E1x15/1", "E2x8/2", "E2x10/2", "E1x20/1", "E2x12/2"}},
      {3, 1, {"E1x3/1", "E1x5/1", "E2x2/1", "E1x10/1", "E2x5/1", "E2x7/1", "E2x10/1", "E1x15/1", "E2x12/1", "E2x15/1"}},
      {4, 1, {"E1x5/1", "E1x10/1", "E2x5/1", "E1x15/1", "E2x10/1", "E3x2/3", "E2x15/1", "E2x20/1", "E3x4/3", "E3x6/3"}},
      {5, 1, {"E1x10/1", "E2x10/1", "E3x3/2", "E1x20/1", "E2x15/1", "E3x5/2", "E2x15/1", "E3x10/2", "E2x25/1", "E4x2/3"}},
      {6, 1, {"E1x13/1", "E2x13/1", "E2x20/1", "E2x25/1", "E3x5/2", "E3x10/2", "E2x30/1", "E3x12/2", "E4x2/3", "E4x4/3"}},
      {7, 1, {"E2x10/2", "E2x15/1", "E3x7/2", "E2x25/1", "E3x12/2", "E4x3/3", "E4x5/3", "E3x15/2", "E3x20/2", "E4x7/3"}},
      {8, 1, {"E2x15/1", "E2x20/1", "E3x10/2", "E4x5/3", "E3x20/2", "E4x8/3", "E4x10/3", "E3x15/2", "E3x20/2", "E4x15/3"}},
      {9, 1, {"E3x8/2", "E2x25/1", "E3x10/2", "E4x8/3", "E3x20/2", "E4x10/3", "E4x15/3", "E5x2/4", "E5x5/4", "E4x20/3"}},
      {10, 1, {"E3x12/2", "E3x15/2", "E4x10/3", "E3x20/2", "E5x2/4", "E4x15/3", "E5x5/3", "E4x20/3", "E5x8/4", "E5x10/4"}},
      {11, 1, {"E4x7/3", "E3x15/2", "E3x25/2", "E4x10/3", "E4x15/3", "E5x5/4", "E4x20/3", "E5x7/4", "E5x10/4", "E5x15/4"}},
      {12, 1, {"E4x10/3", "E3x20/2", "E4x12/3", "E5x5/4", "E4x15/3", "E5x8/4", "E4x20/3", "E5x10/4", "E5x12/4",
               "E5x15/4", "E6x1/1", "E1x10/1"}},

      // Act 2: all ten kinds. Phase 10 of mission 13 flies without the air preview on purpose.
      {13, 2, {"E1x10/1 + E2x2/1",
               "E1x15/1 + E2x5/1",
               "E2x5/1 + E1x10/1 + E2x5/1",
               "FE1x5/2 [air]",
               "FE1x10/2 [air]",
               "E1x10/1 + E2x10/1 + E3x10/2",
               "E2x20/1 + E3x15/2",
               "E3x10/2 + E4x5/3",
               "E1x25/1 + E2x20/1 + E4x10/3",
               "FE1x30/1"}},
      {14, 2, {"E2x15/1 + E3x5/2",
               "E2x20/1 + E3x10/2",
               "FE1x15/1 [air]",
               "E3x10/2 + E2x15/1 + E3x8/2",
               "FE1x20/1 [air]",
               "E2x20/1 + E3x15/2",
               "E2x20/1 + E3x15/2 + E4x15/3",
               "E3x15/2 + E4x10/3",
               "FE1x40/1 [air]",
               "E2x30/1 + E3x20/2 + E4x20/3"}},
      {15, 2, {"E3x15/2",
               "E3x20/2 + E2x10/1",
               "E4x10/3",
               "E4x15/3 + E3x20/2",
               "FE1x30/1 [air]",
               "E3x20/2 + FE1x15/1 [air]",
               "FE1x20/1 + E4x20/3 [air]",
               "FE2x10/1 [air]",
               "FE1x10/1 + FE2x15/1 [air]",
               "E4x20/3 + FE2x10/1 [air]"}},
      {16, 2, {"E1(sh)x5/2",
               "E1(sh)x10/2 + E3x20/3",
               "E4x8/3 + FE1x20/1 [air]",
               "FE2x10/1 + E5x3/4 [air]",
               "FE2x15/1 + E4x15/3 + E5x4/4 [air]",
               "E4x20/3 + E5x5/4",
               "E1(sh)x20/1 + E5x6/4 + FE2x20/1 [air]",
               "E5x8/4 + E4x25/3",
               "FE1x40/1 + FE2x25/1 [air]",
               "E5x10/4 + FE2x30/1 [air]"}},
      {17, 2, {"E1(sh)x5/1 + E5x4/4",
               "E3x5/2 + E4x7/3",
               "E4x15/3",
               "E5x5/4",
               "FE2x10/1 + E5x10/4 [air]",
               "E2(sh)x10/2",
               "E5x12/4 + E2(sh)x20/1",
               "FE2x20/1 + E2(sh)x20/2 [air]",
               "E5x15/4 + FE2x30/1 + E2(sh)x25/2 [air]",
               "E4x30/3 + E5x30/4"}},
      {18, 2, {"E2(sh)x7/2 + FE2x10/1 [air]",
               "E5x10/4",
               "FE3x8/2 [air]",
               "E2(sh)x10/2 + FE2x20/1 [air]",
               "FE3x10/2 + E5x12/4 [air]",
               "FE2x25/1 + FE3x15/2 [air]",
               "E3(sh)x5/2",
               "E2(sh)x12/2 + E3(sh)x8/2",
               "E5x15/3 + E2(sh)x15/2",
               "E1(sh)x20/1 + FE3x20/2 [air]"}},
      // E5 has no shielded spawner of its own; a shielded E5 entry still spawns E5 with a shield.
      {19, 2, {"E2(sh)x10/1",
               "E5x8/2",
               "E4x15/2",
               "FE1(sh)x10/2 [air]",
               "E3(sh)x10/2",
               "E5x15/2 + FE1(sh)x15/2 [air]",
               "E3(sh)x10/1 + E2(sh)x10/1",
               "FE1(sh)x12/2 + FE2(sh)x8/2 [air]",
               "E3(sh)x15/2 + FE3x20/2 [air]",
               "E5(sh)x15/2 + E3x15/2"}},
      {20, 2, {"FE2x20/1 [air]",
               "FE1(sh)x8/1 [air]",
               "E5x10/2",
               "E5x10/2 + E3(sh)x10/2",
               "FE4x7/3 [air]",
               "FE1x15/1 + FE2x15/1 + FE3x15/2 [air]",
               "FE1(sh)x10/2 + FE2x15/2 [air]",
               "FE3x12/2 + FE4x10/2 [air]",
               "E5x15/2 + E3(sh)x20/2",
               "E4(sh)x10/2"}},
      // Phase 4's last gap was never written down; 2 like the rest of the phase.
      {21, 2, {"E5x8/2",
               "FE2x10/2 + E5x12/2 [air]",
               "FE1(sh)x5/2 + FE2x4/2 + FE3x3/2 + FE4x2/3 [air]",
               "E4x5/2 + E2(sh)x8/2 + E3(sh)x10/2",
               "FE1x10/2 + E4(sh)x8/3 [air]",
               "E2(sh)x15/1 + E3(sh)x10/2 + E4(sh)x8/2",
               "FE3x12/2 + E3(sh)x12/2 [air]",
               "E5x12/2 + E4(sh)x10/2",
               "E3(sh)x15/2 + E4(sh)x15/2",
               "FE4x20/2 [air]"}},
      {22, 2, {"E3(sh)x8/2",
               "FE3x10/2 [air]",
               "FE4x8/3 [air]",
               "E4(sh)x10/2",
               "E5x12/2 + E3(sh)x10/2 + E4(sh)x8/2",
               "E5(sh)x2/3",
               "E3(sh)x20/2 + FE1(sh)x20/2 [air]",
               "E4(sh)x10/2 + FE2(sh)x10/2 [air]",
               "E5(sh)x3/2 + E3(sh)x15/2",
               "FE4x10/2 + E4(sh)x10/2 [air]"}},

      // Missions 23 and 24 are our own: the last two act-2 slots had no waves. Each follows
      // mission 22's rise a step heavier, so the act climbs to its finale instead of a wall, and
      // mission 24 ends on the BEHEMOTH with SKY FORTRESSES. At most three entries per phase, so
      // the next-phase text can always describe them.
      {23, 2, {"E3(sh)x10/2",
               "FE3x12/2 [air]",
               "E4(sh)x10/2 + FE2x10/1 [air]",
               "FE4x9/3 [air]",
               "E5x12/2 + E3(sh)x12/2 + E4(sh)x8/2",
               "E5(sh)x3/3 + FE1(sh)x10/2 [air]",
               "E3(sh)x20/2 + FE1(sh)x20/2 [air]",
               "E4(sh)x12/2 + FE2(sh)x10/2 [air]",
               "E5(sh)x6/2 + E3(sh)x18/2",
               "FE4x14/2 + E4(sh)x14/2 [air]"}},
      {24, 2, {"E3(sh)x10/2 + E2(sh)x5/1",
               "FE3x12/2 + FE2x10/1 [air]",
               "FE4x10/3 [air]",
               "E4(sh)x12/2",
               "E5x14/2 + E3(sh)x12/2 + E4(sh)x10/2",
               "E5(sh)x4/3 + FE1(sh)x12/2 [air]",
               "E3(sh)x22/2 + FE1(sh)x22/2 [air]",
               "E4(sh)x12/2 + FE2(sh)x12/2 [air]",
               "E5(sh)x5/2 + E3(sh)x18/2",
               "E6x1/1 + FE4x12/2 + E4(sh)x10/2 [air]"}},
  };
  return table;
}
// clang-format on

}  // namespace

std::vector<WavePhase> WaveTable::phases(int mission, int act) {
  std::vector<WavePhase> out;
  for (const MissionRow& r : rows()) {
    // An act of 0 in the row switches the act test off, so the row for mission 0 fits any act.
    // Mission 13 with act 1 matches nothing and the result stays empty.
    if (r.mission != mission || (r.act != 0 && r.act != act)) continue;
    // Passing null drops the problem lines here; problems() is the way to see them.
    std::vector<WavePhase> rowPhases = read(r.phases, nullptr);
    out.insert(out.end(), rowPhases.begin(), rowPhases.end());
  }
  return out;
}

// Phases that end up empty are not kept as blanks, so those after them move up: if the third of
// ten is dropped, the fourth becomes the third. New lines are appended to problems, whose earlier
// content stays, and null is allowed.
std::vector<WavePhase> WaveTable::read(const std::vector<const char*>& text, std::vector<std::string>* problems) {
  std::vector<std::string> found;
  std::vector<WavePhase> out;
  for (const char* t : text) {
    // Remembering the count tells two kinds of empty phase apart. If parsePhase has already
    // reported a bad entry, the phase gets no second line; if it reported nothing, the text itself
    // was blank and "empty phase" is added.
    const size_t before = found.size();
    WavePhase p = parsePhase(t, found);
    if (!p.entries.empty()) out.push_back(std::move(p));
    else if (found.size() == before) found.push_back("empty phase in \"" + std::string(t) + "\"");
  }
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return out;
}

// Reads each row into its own list so that the mission number can be put in front of just that
// row's lines. An empty result means the whole table could be read.
std::vector<std::string> WaveTable::problems() {
  std::vector<std::string> out;
  for (const MissionRow& r : rows()) {
    std::vector<std::string> found;
    read(r.phases, &found);
    for (const std::string& f : found) out.push_back("mission " + std::to_string(r.mission) + ": " + f);
  }
  return out;
}

// The range is checked before the cast, as a negative kind would otherwise become a huge index.
const char* WaveTable::kindLabel(int kind) {
  return kind >= 0 && kind < kKinds ? kLabels[static_cast<size_t>(kind)] : "";
}

// Counts the units that phases() really returns, so entries left out are not included. Mission 1
// in act 1 gives 1+3+6+7+10+12+15+18+20+22 = 114; a pair without phases gives 0.
int WaveTable::unitCount(int mission, int act) {
  int n = 0;
  for (const WavePhase& p : phases(mission, act))
    for (const WaveEntry& e : p.entries) n += e.count;
  return n;
}

}  // namespace dl
