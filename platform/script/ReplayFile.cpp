/*
 * Writes and reads a replay as lines of JSON: a start, then inputs and checkpoints in tick order,
 * then an end. The line functions build one record each, and read takes the whole stream apart
 * into the object's fields. Both sides share kindName and the same keys, so a change to one must
 * be matched in the other. Helpers report bad data by throwing, which read turns into an error
 * with the line number.
 */
#include "platform/script/ReplayFile.h"

#include <istream>

#include <nlohmann/json.hpp>

namespace dl {

namespace {

constexpr int kVersion = 1;

const char* kindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Down: return "down";
    case InputEvent::Kind::Move: return "move";
    case InputEvent::Kind::Up: return "up";
    case InputEvent::Kind::Back: return "back";
    case InputEvent::Kind::Key: return "key";
    case InputEvent::Kind::Command: return "command";
  }
  return "";
}

bool kindOf(const std::string& s, InputEvent::Kind& k) {
  for (auto c : {InputEvent::Kind::Down, InputEvent::Kind::Move, InputEvent::Kind::Up, InputEvent::Kind::Back,
                 InputEvent::Kind::Key, InputEvent::Kind::Command})
    if (s == kindName(c)) {
      k = c;
      return true;
    }
  return false;
}

nlohmann::json prefJson(const PrefValue& v) {
  switch (v.kind) {
    // The key carries the type, so an integer 1 and a float 1 come back as what they were.
    case PrefValue::Int: return {{"int", v.i}};
    case PrefValue::Float: return {{"float", v.f}};
    case PrefValue::String: return {{"string", v.s}};
  }
  return {};
}

PrefValue prefFrom(const nlohmann::json& j) {
  PrefValue v{PrefValue::Int, 0, 0, {}};
  if (j.contains("int")) {
    v.i = j.at("int").get<int64_t>();
  } else if (j.contains("float")) {
    v.kind = PrefValue::Float;
    v.f = j.at("float").get<float>();
  } else {
    // With none of the three keys present, at throws and the record is refused.
    v.kind = PrefValue::String;
    v.s = j.at("string").get<std::string>();
  }
  return v;
}

// A tick in the record: a whole number from 0 up.
long tickOf(const nlohmann::json& j, const char* key) {
  const long t = j.at(key).get<long>();
  // A negative end would look like no end at all, since read takes a value below 0 to mean that
  // none was seen.
  if (t < 0) throw std::out_of_range(std::string(key) + " below 0");
  return t;
}

}  // namespace

std::string ReplayFile::startLine(uint32_t seed, int scene, const PrefsStore& store) {
  nlohmann::json prefs = nlohmann::json::object();
  for (const std::string& k : store.keys())
    if (auto v = store.get(k)) prefs[k] = prefJson(*v);
  // The dump escapes line breaks inside strings, so a record stays on one line whatever the
  // preferences hold.
  return nlohmann::json{{"dustline_replay", kVersion}, {"seed", seed}, {"scene", scene}, {"prefs", prefs}}.dump();
}

std::string ReplayFile::inputLine(const InputEvent& in) {
  nlohmann::json j{{"t", in.tick}, {"in", kindName(in.kind)}};
  // Written only when true; read takes a missing key as false. A Down at tick 12 and (3.5, 4.5)
  // outside a tick gives {"at":[3.5,4.5],"in":"down","t":12}.
  if (in.inTick) j["during"] = true;
  if (in.kind == InputEvent::Kind::Command) j["line"] = in.command;
  else if (in.kind == InputEvent::Kind::Key) j["key"] = in.command;
  else if (in.kind != InputEvent::Kind::Back) j["at"] = {in.at.x, in.at.y};
  return j.dump();
}

std::string ReplayFile::checkLine(long tick, const std::string& state) {
  return nlohmann::json{{"t", tick}, {"state", state}}.dump();
}

std::string ReplayFile::endLine(long tick) { return nlohmann::json{{"end", tick}}.dump(); }

// Fills the fields as it goes and clears none of them first, so an object should read one record
// only. On false they keep what came before the bad line.
bool ReplayFile::read(std::istream& in, std::string& error) {
  std::string line;
  int number = 0;
  long last = 0;
  try {
    while (std::getline(in, line)) {
      ++number;
      // Blank lines are skipped but still counted, so the number in an error matches the file. A
      // blank first line leaves no place for the start.
      if (line.empty()) continue;
      const nlohmann::json j = nlohmann::json::parse(line);
      if (!j.is_object()) throw std::invalid_argument("not an object");
      if (number == 1) {
        // A missing key gives 0, which fails the test just as another version does.
        if (j.value("dustline_replay", 0) != kVersion)
          throw std::invalid_argument("not a dustline replay of this version");
        seed = j.at("seed").get<uint32_t>();
        scene = j.at("scene").get<int>();
        for (const auto& [k, v] : j.at("prefs").items()) prefs.emplace_back(k, prefFrom(v));
        continue;
      }
      if (end >= 0) throw std::invalid_argument("a line after the end");
      if (j.contains("end")) {
        end = tickOf(j, "end");
        if (end < last) throw std::invalid_argument("the end comes before tick " + std::to_string(last));
        continue;
      }
      const long t = tickOf(j, "t");
      // Equal ticks are fine, as several things can happen in one: 5, 5, 8 passes, and a 7 after
      // that is refused. The end may likewise equal the last tick but not precede it.
      if (t < last) throw std::invalid_argument("tick " + std::to_string(t) + " after tick " + std::to_string(last));
      last = t;
      if (j.contains("state")) {
        checks.push_back({t, j.at("state").get<std::string>()});
        continue;
      }
      InputEvent e;
      if (!kindOf(j.at("in").get<std::string>(), e.kind))
        throw std::invalid_argument("unknown input " + j.at("in").dump());
      e.tick = t;
      e.inTick = j.value("during", false);
      if (e.kind == InputEvent::Kind::Command) e.command = j.at("line").get<std::string>();
      else if (e.kind == InputEvent::Kind::Key) e.command = j.at("key").get<std::string>();
      else if (e.kind != InputEvent::Kind::Back) e.at = {j.at("at").at(0).get<float>(), j.at("at").at(1).get<float>()};
      inputs.push_back(e);
    }
  } catch (const std::exception& ex) {
    error = "line " + std::to_string(number) + ": " + ex.what();
    return false;
  }
  if (number == 0) {
    error = "the file is empty";
    return false;
  }
  // The loop stops alike at the end of the file and on a read failure; this tells them apart
  // before the record is called cut short.
  if (in.bad()) {
    error = "the file cannot be read further";
    return false;
  }
  // Without its end line a record may have lost any number of lines after its last: played to
  // there it would pass as verified while the lost phase ends were never compared.
  if (end < 0) {
    error = "line " + std::to_string(number) + ": the record stops before its end line (cut short)";
    return false;
  }
  return true;
}

// Meaningful once read has returned true, when it is 0 or more.
long ReplayFile::lastTick() const { return end; }

}  // namespace dl
