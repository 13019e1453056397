/*
 * Script commands that drive the shell without its screens: they enter a mission, type text, fill
 * the clipboard and report the sign-in state as JSON. A handler returns an empty string on success
 * and a message otherwise, so results go out through print and not through the return value. The
 * type and clipboard commands share typedText, which works on the raw line instead of the split
 * arguments, because splitting would lose the spacing.
 */
#include "app/ShellCommands.h"

#include <nlohmann/json.hpp>

#include "online/PlayGame.h"
#include "online/SignInDialog.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/script/Script.h"
#include "platform/ui/TextEntry.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "shell/SLoader.h"

namespace {

// Accepts a whole number from lo to hi. Comparing used with the length rejects trailing text such
// as "3x", and the catch covers text that is no number or too large for an int. On false, out may
// already hold the rejected number, so callers must not use it.
bool slotNumber(const std::string& s, int lo, int hi, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size() && out >= lo && out <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

// What a mission button does, without the screen: for tests and development.
std::string enterMission(dl::Script&, const dl::Script::Args& a, const std::string&) {
  int act = 0, slot = 0;
  if (a.size() < 3 || !slotNumber(a[1], 1, 2, act) || !slotNumber(a[2], 1, 12, slot))
    return "enter-mission needs ACT (1 or 2) and SLOT (1-12)";
  // Loaded before act and mis are set, so the values chosen here stand whatever the load puts
  // there.
  ctx().shared().loadShared();
  ctx().shared().act = act;
  // Missions are numbered through both acts: slot 5 is mission 5 in act 1 and 5 + 24 - 12 = 17 in
  // act 2, so the range is 1 to 24.
  ctx().shared().mis = slot + 12 * act - 12;
  SLoader::Load(act == 1 ? SID::Act1 : SID::Act2);
  return "";
}

// The text after the command word: as it stands, or quoted with \" \\ \t \n and \r escapes, so a
// script can type spaces at the ends and control characters.
std::string typedText(const std::string& line, std::string& error) {
  const size_t word = line.find_first_not_of(" \t");
  const size_t gap = line.find_first_of(" \t", word);
  // A command word with nothing after it leaves npos here, which becomes empty text below.
  const size_t from = gap == std::string::npos ? gap : line.find_first_not_of(" \t", gap);
  std::string t = from == std::string::npos ? "" : line.substr(from);
  while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
  // Text without a quote at both ends is taken literally, backslashes included; a lone quote is
  // too short to count as a pair.
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return t;
  std::string out;
  // Parallel strings: the position of a letter in the first is the position of its character in
  // the second, so n at index 3 gives the newline.
  static const std::string kFrom = "\"\\tnr", kTo = "\"\\\t\n\r";
  for (size_t k = 1; k + 1 < t.size(); ++k) {
    if (t[k] != '\\') {
      out += t[k];
      continue;
    }
    // The bound keeps an escape from using up the closing quote: in "a\" the backslash has only
    // that quote after it, so the text is refused.
    const size_t e = k + 2 < t.size() ? kFrom.find(t[k + 1]) : std::string::npos;
    if (e == std::string::npos) {
      error = "bad escape in typed text";
      return "";
    }
    out += kTo[e];
    // Steps over the escaped character, so a doubled backslash followed by n yields a backslash
    // and an n, not a newline.
    ++k;
  }
  return out;
}

std::string type(dl::Script& s, const dl::Script::Args&, const std::string&) {
  std::string error;
  const std::string text = typedText(s.line(), error);
  if (!error.empty()) return error;
  if (!dl::TextEntry::type(text)) return "no text field has the focus";
  return "";
}

std::string clipboard(dl::Script& s, const dl::Script::Args&, const std::string&) {
  std::string error;
  const std::string text = typedText(s.line(), error);
  // A bad escape leaves the clipboard as it was.
  if (error.empty()) dl::TextEntry::setClipboard(text);
  return error;
}

// The sign-in as a player sees it, the password never shown: only how many bytes it holds.
std::string online(dl::Script& s, const dl::Script::Args&, const std::string&) {
  // Status and dialog start as null and stay so when the scene holds nothing to fill them, so both
  // keys are present in the output either way.
  nlohmann::json j = {{"signed_in", !ctx().shared().email.empty()},
                      {"authenticated", ctx().authentic()},
                      {"email", ctx().shared().email},
                      {"pending", dl::HttpClient::outstanding()},
                      {"waiting", CloudQueue::waiting()},
                      {"status", nullptr},
                      {"dialog", nullptr}};
  s.engine().scene().each(
      [&](dl::GameObject& o) {
        for (auto* pg : o.getAll<PlayGame>())
          if (!pg->log_user && j["status"].is_null() && (pg->parts.inout_text || pg->parts.stat)) j["status"] = pg->msg;
        if (auto* d = o.get<SignInDialog>(); d && d->isOpen())
          j["dialog"] = {{"focus", d->focused() == 0   ? "email"
                                   : d->focused() == 1 ? "password"
                                                       : "name"},
                         {"email", d->email()},
                         {"name", d->displayName()},
                         {"create", d->creating()},
                         {"refusal", d->refusal()}};
      },
      true);
  s.print(j.dump());
  return "";
}

}  // namespace

void registerShellCommands() {
  dl::Script::addCommand("enter-mission", enterMission, true);
  dl::Script::addCommand("type", type);
  dl::Script::addCommand("clipboard", clipboard);
  dl::Script::addCommand("online", online);
}
