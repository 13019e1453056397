/*
 * Reads an automation script line by line and carries out each line against the running engine.
 * split() cuts the line into words and exec() picks the command; an empty string means success,
 * and any other is the reason that run() prints after FAIL before it stops. Object commands find
 * their target through resolve(), while key, pointer and drag commands go through the host, so
 * that a window can handle them itself. line_ keeps the raw line for noteCommand, which is how
 * commands that change the game get into a recording.
 */
#include "platform/script/Script.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/net/HttpClient.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Picking.h"
#include "platform/ui/Slider.h"

namespace dl {

namespace {

// Collects the objects one field of a behaviour refers to.
class FieldProbe : public Fields {
 public:
  explicit FieldProbe(std::string f) : field_(std::move(f)) {}
  // Copies the current list and leaves the setter alone, so probing a field does not change it. If
  // a class reports the same name twice, the later list wins.
  void refs(const char* name, bool, const ObjList& cur, const std::function<void(const ObjList&)>&) override {
    if (field_ == name) {
      found = true;
      objs = cur;
    }
  }
  void data(const char* name, const nlohmann::json&, const std::function<void(const nlohmann::json&)>&) override {
    if (field_ == name) dataField = true;
  }
  bool found = false, dataField = false;
  ObjList objs;

 private:
  std::string field_;
};

// A whole number that fits; one past the range is refused, not clamped.
bool parseInt(const std::string& s, long long& v) {
  // from_chars stops at the first character that is no digit, so the whole text must be used up:
  // "12x" is refused, and so are "+5" and " 5". An out-of-range number leaves v as it was.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool parseFloat(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The end check refuses trailing text such as "2.5s"; the finite check refuses the "inf" and
  // "nan" that strtod accepts.
  return end && *end == '\0' && std::isfinite(v);
}

// A number that a float holds: 1e39 would become infinity.
bool parseFloat32(const std::string& s, float& f) {
  double v = 0;
  if (!parseFloat(s, v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
  f = static_cast<float>(v);
  return true;
}

// %g keeps six significant digits: 0.1f prints as 0.1, but 1234567 as 1.23457e+06. Two different
// floats can therefore print alike.
std::string formatFloat(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

std::string prefText(const PrefValue& v) {
  switch (v.kind) {
    case PrefValue::Int: return std::to_string(v.i);
    case PrefValue::Float: return formatFloat(v.f);
    case PrefValue::String: return v.s;
  }
  return "";
}

// The current scene comes first, so its object hides a persistent one of the same name.
GameObject* firstNamed(Engine& e, const std::string& name, bool activeOnly) {
  GameObject* o = e.scene().find(name, activeOnly);
  return o ? o : e.persistent().find(name, activeOnly);
}

}  // namespace

// The default way in, straight to the engine; a host may override it. Here x and y count only for
// Down, Move and Up, and key only for Key.
void ScriptHost::send(Input in, float x, float y, const std::string& key) {
  Engine& e = Engine::get();
  switch (in) {
    case Input::Key: KeyInput::press(key); break;
    case Input::RightClick: e.back(); break;
    case Input::Down: e.pointerDown(Vec2(x, y)); break;
    case Input::Move: e.pointerMove(Vec2(x, y)); break;
    case Input::Up: e.pointerUp(Vec2(x, y)); break;
  }
}

std::map<std::string, Script::Extra>& Script::extra() {
  // Built on first use, so commands can be added during static initialisation, whatever order the
  // source files start in.
  static std::map<std::string, Extra> m;
  return m;
}

void Script::addCommand(const std::string& name, Command c, bool changesGame) {
  // Adding a name again replaces the earlier command. A built-in name cannot be taken over,
  // because exec() looks here last.
  extra()[name] = Extra{std::move(c), changesGame};
}

Script::Script(Engine& e, ScriptHost& host, std::ostream& out) : e_(e), host_(host), out_(out) {}

void Script::print(const std::string& line) { out_ << line << '\n' << std::flush; }

void Script::frames(int n) {
  // Ends early when the window closes, so a caller cannot count on all n frames having run.
  for (int i = 0; i < n && !host_.closed(); ++i) host_.frame();
}

// Gives the words in the result and, in rest, everything from the third word on as written. For:
// expect-text Title Level 2, the words are expect-text, Title, Level and 2, and rest is "Level 2",
// so a command can take free text without quotes.
Script::Args Script::split(const std::string& line, std::string& rest, std::string& error) {
  Args out;
  size_t i = 0, n = line.size();
  rest.clear();
  while (i < n) {
    while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # opens a comment only where a word would start; a#b stays one word. Once rest has been
    // taken, a later # still cuts the words short but remains part of rest.
    if (i >= n || line[i] == '#') break;
    if (out.size() == 2) {
      // line[i] is no space here, so a last character is found and the length is at least one.
      size_t end = line.find_last_not_of(" \t\r");
      rest = line.substr(i, end + 1 - i);
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    }
    std::string tok;
    if (line[i] == '"') {
      ++i;
      while (i < n && line[i] != '"') {
        // A backslash takes the next character as it is: \" gives a quote, and \n gives the letter
        // n, not a line break.
        if (line[i] == '\\' && i + 1 < n) ++i;
        tok += line[i++];
      }
      if (i >= n) {
        // A stray quote inside a rest-of-line text is that text's own.
        if (out.size() < 2) error = "unterminated quote";
        if (out.size() < 2) return {};
        out.push_back(tok);
        break;
      }
      // Steps over the closing quote. No space is required after it, so "a"b makes two words.
      ++i;
      // A rest that is one quoted text means that text, its escapes read as in any other word.
      if (out.size() == 2 && line.find_first_not_of(" \t\r", i) == std::string::npos) rest = tok;
    } else {
      while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
    }
    out.push_back(tok);
  }
  return out;
}

// Returns 1 at the first failing line, and 0 at the end of the script, on quit or once the window
// has closed.
int Script::run(std::istream& in) {
  // The first frame runs before the first command, so the start scene has begun.
  frames(1);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number after FAIL matches the
    // line in the script.
    ++number;
    std::string rest, err;
    Args a = split(line, rest, err);
    if (err.empty() && a.empty()) continue;
    bool quit = false;
    // Set before exec(), which may hand it to noteCommand.
    line_ = line;
    if (err.empty()) err = exec(a, rest, quit);
    if (!err.empty()) {
      print("FAIL " + std::to_string(number) + ": " + err);
      return 1;
    }
    if (quit || host_.closed()) return 0;
  }
  // getline ends the loop both at the end of the input and on a read error; without this test a
  // script cut off by an error would count as passed.
  if (in.bad()) {
    print("FAIL " + std::to_string(number + 1) + ": the script cannot be read further");
    return 1;
  }
  return 0;
}

std::string Script::runLine(const std::string& line) {
  std::string rest, err;
  Args a = split(line, rest, err);
  if (!err.empty() || a.empty()) return err;
  // A quit on this path succeeds and is dropped; the flag reaches nobody but run().
  bool quit = false;
  line_ = line;
  return exec(a, rest, quit);
}

GameObject* Script::fieldObject(const std::string& cls, const std::string& field, long long index, std::string& error) {
  // Searches the current scene alone, unlike a lookup by plain name, which goes on to the
  // persistent objects.
  Behaviour* b = e_.scene().firstBehaviour(cls);
  if (!b) {
    error = "no " + cls + " in scene " + std::to_string(e_.sceneId());
    return nullptr;
  }
  FieldProbe probe(field);
  b->describe(probe);
  if (!probe.found) {
    error = cls + " has no object field " + field;
    return nullptr;
  }
  // An index of -1 stands for a name written without brackets and means the first entry. The
  // message below shows brackets only when an index was given.
  const size_t i = index < 0 ? 0 : static_cast<size_t>(index);
  if (i >= probe.objs.size() || !probe.objs[i]) {
    error = cls + "." + field + (index >= 0 ? "[" + std::to_string(index) + "]" : "") + " refers to no object";
    return nullptr;
  }
  return probe.objs[i];
}

GameObject* Script::resolve(const std::string& name, bool activeOnly, std::string& error) {
  auto dot = name.find('.');
  // The part before the first dot must be a known class; otherwise the whole name, dot included,
  // is looked up as an object's name.
  if (dot != std::string::npos && Ops::get().hasClass(name.substr(0, dot))) {
    std::string field = name.substr(dot + 1);
    long long index = -1;
    auto br = field.find('[');
    if (br != std::string::npos && field.back() == ']') {
      // For buttons[2] the size is 10 and the bracket is at 7, so one character from position 8 is
      // read: "2". Empty brackets and negative numbers are refused, which leaves -1 free to mean
      // no index.
      if (!parseInt(field.substr(br + 1, field.size() - br - 2), index) || index < 0) {
        error = "bad index in " + name;
        return nullptr;
      }
      field = field.substr(0, br);
    }
    GameObject* o = fieldObject(name.substr(0, dot), field, index, error);
    if (o && activeOnly && !o->activeInHierarchy()) {
      error = name + " is not active";
      return nullptr;
    }
    return o;
  }
  GameObject* o = firstNamed(e_, name, true);
  // An active object is preferred even when an inactive one of that name exists; inactive ones are
  // considered only if the caller allows them.
  if (!o && !activeOnly) o = firstNamed(e_, name, false);
  if (!o) error = "no " + std::string(activeOnly ? "active " : "") + "object named " + name;
  return o;
}

std::string Script::exec(const Args& a, const std::string& rest, bool& quit) {
  const std::string& c = a[0];
  // Counts the words after the command itself: need(2) wants at least three entries in a.
  auto need = [&](size_t n) { return a.size() >= n + 1; };
  std::string err;
  if (c == "frames" || c == "seconds") {
    double v = 0;
    if (!need(1) || !parseFloat(a[1], v) || v < 0) return c + " needs a number";
    // 60 ticks make a second, rounded to the nearest: 0.5 seconds gives 30 ticks, 0.01 gives 0.6
    // and so 1, and 0.001 gives none.
    const double ticks = std::round(c == "frames" ? v : v * 60);
    // Compared while still a double, because converting a double beyond the int range is
    // undefined.
    if (ticks > std::numeric_limits<int>::max())
      return c + " " + a[1] + " is more than " + std::to_string(std::numeric_limits<int>::max()) + " ticks";
    frames(static_cast<int>(ticks));
    return "";
  }
  if (c == "wait-scene") return waitScene(a);
  if (c == "wait-online") return waitOnline(a);
  if (c == "press") return need(1) ? press(a) : "press needs an operation";
  if (c == "tap") return need(1) ? tapObject(a[1]) : "tap needs a name";
  if (c == "tap-at") {
    float x = 0, y = 0;
    if (!need(2) || !parseFloat32(a[1], x) || !parseFloat32(a[2], y)) return "tap-at needs X Y";
    e_.tap(Vec2(x, y));
    return "";
  }
  if (c == "key") {
    if (!need(1)) return "key needs a key name";
    std::string key = KeyInput::canonical(a[1]);
    if (key.empty()) return "unknown key " + a[1];
    host_.send(ScriptHost::Input::Key, 0, 0, key);
    return "";
  }
  static const std::map<std::string, ScriptHost::Input> pointer = {{"right-click", ScriptHost::Input::RightClick},
                                                                   {"pointer-down", ScriptHost::Input::Down},
                                                                   {"pointer-move", ScriptHost::Input::Move},
                                                                   {"pointer-up", ScriptHost::Input::Up}};
  if (auto p = pointer.find(c); p != pointer.end()) {
    float x = 0, y = 0;
    // The four commands share this parsing, so right-click needs a point as well, even for a host
    // that ignores it.
    if (!need(2) || !parseFloat32(a[1], x) || !parseFloat32(a[2], y)) return c + " needs X Y";
    host_.send(p->second, x, y);
    return "";
  }
  if (c == "drag") return drag(a);
  if (c == "window") {
    std::string w = host_.window();
    if (w.empty()) return "no window (headless)";
    print(w);
    return "";
  }
  if (c == "text" || c == "expect-text") {
    if (!need(1)) return c + " needs a name";
    GameObject* o = resolve(a[1], false, err);
    if (!o) return err;
    Text* t = o->get<Text>();
    // A button's label often sits on a child, so the first direct child with a text stands in;
    // deeper levels are not searched.
    if (!t)
      for (GameObject* ch : o->children())
        if ((t = ch->get<Text>())) break;
    if (!t) return a[1] + " has no text";
    if (c == "text") {
      print(t->text);
      return "";
    }
    // Compared with rest, not with the words, so inner spaces count. With nothing after the name,
    // the text has to be empty.
    return t->text == rest ? "" : a[1] + " shows \"" + t->text + "\", expected \"" + rest + "\"";
  }
  if (c == "show") return need(1) ? show(a[1]) : "show needs a name";
  if (c == "list") return need(1) ? listBehaviour(a[1]) : "list needs a behaviour class";
  if (c == "set-slider") return setSlider(a);
  if (c == "pref" || c == "set-pref" || c == "expect-pref") return prefCommand(a);
  if (c == "scene") {
    print(std::to_string(e_.sceneId()));
    return "";
  }
  if (c == "expect-scene") {
    if (!need(1)) return "expect-scene needs a number";
    // Compared as text: 03 does not match scene 3.
    return a[1] == std::to_string(e_.sceneId()) ? ""
                                                : "scene is " + std::to_string(e_.sceneId()) + ", expected " + a[1];
  }
  if (c == "shot") {
    if (!need(1)) return "shot needs a file";
    return host_.shot(a[1], err) ? "" : err;
  }
  if (c == "quit") {
    quit = true;
    return "";
  }
  auto it = extra().find(c);
  if (it != extra().end()) {
    // Noted before it runs, so the record has the command ahead of whatever it sets off. A command
    // that then fails has been noted too.
    if (it->second.changesGame) e_.noteCommand(line_);
    return it->second.run(*this, a, rest);
  }
  return "unknown command " + c;
}

std::string Script::waitScene(const Args& a) {
  // 900 ticks are 15 seconds at the 60 ticks a second used above.
  long long want = 0, max = 900;
  if (a.size() < 2 || !parseInt(a[1], want)) return "wait-scene needs a scene number";
  if (a.size() > 2 && (!parseInt(a[2], max) || max < 0)) return "bad tick limit " + a[2];
  for (long long i = 0;; ++i) {
    // Tested before the limit, so a limit of 0 checks the present state without running a frame,
    // and a limit of 2 tests three times with two frames between. The scene must also have had a
    // frame of its own, not merely be the current one.
    if (e_.sceneId() == want && e_.sceneFrames() >= 1) return "";
    if (i >= max || host_.closed()) break;
    host_.frame();
  }
  return "scene " + std::to_string(want) + " did not start within " + std::to_string(max) + " ticks (scene is " +
         std::to_string(e_.sceneId()) + ")";
}

// Answers come in real time, so this waits on the clock; a frame a millisecond keeps game time from
// running far ahead of the network meanwhile.
std::string Script::waitOnline(const Args& a) {
  double max = 15;
  if (a.size() > 1 && (!parseFloat(a[1], max) || max < 0 || max > 3600)) return "bad time limit " + a[1];
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(max);
  while (HttpClient::outstanding() > 0) {
    // Reached only while requests are open, so a limit of 0 fails at once if one is pending and
    // succeeds if none is.
    if (std::chrono::steady_clock::now() >= until || host_.closed())
      return std::to_string(HttpClient::outstanding()) + " requests still open after " + std::to_string(max) + " s";
    host_.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more frame after the last request closes, in which frame-driven code can take up the
  // answer. It runs even when nothing was open.
  host_.frame();
  return "";
}

// A press acts as a player's tap would: on the first bound control the tap at its centre
// reaches; when none is reachable, the first shown one's reason is the answer.
std::string Script::press(const Args& a) {
  const std::string& op = a[1];
  const std::string* arg = a.size() > 2 ? &a[2] : nullptr;
  const std::string what = "control bound to " + op + (arg ? " " + *arg : "");
  GameObject* target = nullptr;
  bool anyBound = false;
  std::string why;
  for (Scene* s : {&e_.scene(), &e_.persistent()})
    s->each(
        [&](GameObject& o) {
          auto* b = o.get<Button>();
          // The first reachable control wins and the rest are passed over; the current scene is
          // searched before the persistent objects.
          if (target || !b || !b->bound(op, arg)) return;
          anyBound = true;
          std::string reason = Picking::whyUnreachable(e_, o);
          // A reason is kept only from a control that is active and not faded out, since a hidden
          // one would explain nothing to someone watching the screen.
          if (reason.empty()) target = &o;
          else if (why.empty() && o.activeInHierarchy() && o.groupAlpha() > 0.001f) why = what + ": " + reason;
        },
        false);
  // Three failures are told apart: nothing is bound to the operation, something is bound but none
  // of it shows, or a shown control cannot be reached for the reason kept.
  if (!anyBound) return "no " + what + " in scene " + std::to_string(e_.sceneId());
  if (!target) return why.empty() ? "no visible " + what : why;
  e_.tap(e_.screenCentre(*target));
  return "";
}

std::string Script::tapObject(const std::string& name) {
  std::string err;
  GameObject* o = resolve(name, true, err);
  if (!o) return err;
  // Asked before the tap: a tap lands on a screen point, so with something in the way it could act
  // on another object and still look like a success.
  std::string why = Picking::whyUnreachable(e_, *o);
  if (!why.empty()) return why;
  e_.tap(e_.screenCentre(*o));
  return "";
}

std::string Script::show(const std::string& name) {
  std::string err;
  GameObject* o = resolve(name, false, err);
  if (!o) return err;
  nlohmann::json j;
  j["name"] = o->name;
  j["active"] = o->activeInHierarchy();
  j["enabled"] = true;
  Vec2 p = o->position();
  j["position"] = {p.x, p.y};
  j["scale"] = {o->localScale.x, o->localScale.y};
  j["zoom"] = {o->zoom.x, o->zoom.y};
  j["rotation"] = o->rotation();
  // These keys start as null so that the output has them even for an object whose components fill
  // in none.
  j["sprite"] = nullptr;
  j["colour"] = nullptr;
  j["text"] = nullptr;
  j["fill"] = nullptr;
  j["animator"] = nullptr;
  for (auto& c : o->components()) c->report(j);
  // Written after the components have reported, so the animator's flags and state here have the
  // last word.
  if (auto* an = o->get<Animator>()) {
    nlohmann::json flags = nlohmann::json::object();
    for (auto& [k, v] : an->flags) flags[k] = v;
    j["animator"] = flags;
    j["state"] = an->state();
  }
  print(j.dump());
  return "";
}

std::string Script::listBehaviour(const std::string& cls) {
  // An unknown class is an error, but a known class with no object in the scene prints nothing and
  // succeeds.
  if (!Ops::get().hasClass(cls)) return "no behaviour class " + cls;
  // The objects that outlive scenes too (an advertisement over the scene).
  for (Scene* s : {&e_.scene(), &e_.persistent()})
    s->each(
        [&](GameObject& o) {
          for (auto* b : o.behaviours())
            if (b->kind() == cls) {
              print(o.name);
              // Leaves the loop over this object's behaviours only: an object carrying the class
              // twice is printed once, and the search goes on to the next object.
              break;
            }
        },
        true);
  return "";
}

// A press, one move a frame along the straight line, and the release at the end, as a finger
// draws it; FRAMES (default 10) is how long it takes.
std::string Script::drag(const Args& a) {
  float p[4];
  for (size_t i = 0; i < 4; ++i)
    if (a.size() < i + 2 || !parseFloat32(a[i + 1], p[i])) return "drag needs X1 Y1 X2 Y2 [FRAMES]";
  long long n = 10;
  if (a.size() > 5 && (!parseInt(a[5], n) || n < 1 || n > std::numeric_limits<int>::max()))
    return "drag needs a frame count from 1 to " + std::to_string(std::numeric_limits<int>::max());
  const Vec2 from(p[0], p[1]), to(p[2], p[3]);
  host_.send(ScriptHost::Input::Down, from.x, from.y);
  // Each move follows a frame: from 0,0 to 100,0 in 4 frames the moves land at x 25, 50, 75 and
  // 100. The release comes right after the last move, with no frame between.
  for (long long i = 1; i <= n && !host_.closed(); ++i) {
    frames(1);
    const Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
    host_.send(ScriptHost::Input::Move, at.x, at.y);
  }
  // Sent even when the window closed midway, so the press does not stay open.
  host_.send(ScriptHost::Input::Up, to.x, to.y);
  return "";
}

std::string Script::setSlider(const Args& a) {
  float v = 0;
  if (a.size() < 3 || !parseFloat32(a[2], v)) return "set-slider needs NAME VALUE";
  std::string err;
  GameObject* o = resolve(a[1], true, err);
  if (!o) return err;
  auto* s = o->get<Slider>();
  if (!s) return a[1] + " is not a slider";
  if (!s->interactable) return a[1] + " is not enabled";
  // Noted only once the checks have passed, so a refused command stays out of the record, and
  // before the value changes, so it comes ahead of what the change sets off.
  e_.noteCommand(line_);
  e_.setSliderValue(*s, v);
  return "";
}

std::string Script::prefCommand(const Args& a) {
  PrefsStore& p = e_.prefs();
  const std::string& c = a[0];
  if (a.size() < 2) return c + " needs a key";
  const std::string& key = a[1];
  if (c == "pref") {
    auto v = p.get(key);
    print(v ? prefText(*v) : "absent");
    return "";
  }
  if (c == "expect-pref") {
    if (a.size() < 3) return "expect-pref needs KEY VALUE";
    auto v = p.get(key);
    std::string have = v ? prefText(*v) : "absent";
    double want = 0;
    // Floats are compared as numbers first: a stored 0.3f is about 0.00000001 away from 0.3 and
    // passes. Otherwise the printed texts must be equal, so "absent" can be expected of a missing
    // key.
    if (v && v->kind == PrefValue::Float && parseFloat(a[2], want) && std::abs(v->f - want) < 1e-4) return "";
    return have == a[2] ? "" : "pref " + key + " is " + have + ", expected " + a[2];
  }
  if (a.size() < 4) return "set-pref needs KEY int|float|string VALUE";
  const std::string& type = a[2];
  const std::string& value = a[3];
  if (type == "int") {
    long long v = 0;
    // Read into a wider type first, so 2147483648 is refused instead of wrapping to a negative
    // number.
    if (!parseInt(value, v) || v < INT32_MIN || v > INT32_MAX) return "bad int " + value;
    p.setInt(key, static_cast<int>(v));
  } else if (type == "float") {
    float v = 0;
    if (!parseFloat32(value, v)) return "bad float " + value + " (a finite number within the float range)";
    p.setFloat(key, v);
  } else if (type == "string") {
    // Takes a single word, so a text with spaces has to be quoted.
    p.setString(key, value);
  } else {
    return "set-pref type must be int, float or string";
  }
  // Each refusal returns before this point, so only a stored value is recorded.
  e_.noteCommand(line_);
  return "";
}

}  // namespace dl
