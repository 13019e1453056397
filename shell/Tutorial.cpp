#include "shell/Tutorial.h"

#include <algorithm>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Text.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/Visual.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

namespace {

// The fields of a marked line: "@v#name#text#..." gives {"@v", "name", "text"}; the rest is dropped.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (out.size() < 3) {
    size_t hash = line.find('#', at);
    out.push_back(line.substr(at, hash == std::string::npos ? std::string::npos : hash - at));
    if (hash == std::string::npos) break;
    at = hash + 1;
  }
  out.resize(3);
  return out;
}

void lines(dl::Fields& f, const char* name, Tutorial::Lines& slot) {
  f.data(name, slot ? nlohmann::json(*slot) : nlohmann::json(), [&slot](const nlohmann::json& j) {
    if (j.is_null()) slot.reset();
    else slot = j.get<std::vector<std::string>>();
  });
  if (!slot) return;
  // The clips and pictures that marked lines show.
  for (const std::string& l : *slot) {
    if (l.rfind("@v#", 0) == 0) f.linked(name, fieldsOf(l)[1], dl::Fields::Link::Clip);
    else if (l.rfind("@i#", 0) == 0) f.linked(name, fieldsOf(l)[1], dl::Fields::Link::Sprite);
  }
}

// Bytes in the UTF-8 character that starts with `lead`, so a typed line never shows half a letter.
size_t charLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void Tutorial::describe(dl::Fields& f) {
  f.ref("msg", msg);
  lines(f, "a1m1", a1m1);
  lines(f, "a1m2", a1m2);
  lines(f, "a1m3", a1m3);
  lines(f, "a1m12", a1m12);
  lines(f, "a1m13", a1m13);
  lines(f, "a1m16", a1m16);
  lines(f, "up", up);
  lines(f, "mr", mr);
  f.ref("op", op);
  f.ref("vid", vid);
  f.ref("v", v);
  f.ref("img", img);
  f.val("tut_Start", tut_Start);
  f.val("tut_id", tut_id);
  f.val("did", did);
  f.val("sec", sec);
}

const std::vector<int>& Tutorial::ids() {
  static const std::vector<int> k{-1, -2, 1, 2, 3, 12, 13, 16};
  return k;
}

const std::vector<std::string>* Tutorial::dialogue(int id) const {
  const Lines* l = nullptr;
  switch (id) {
    case -1: l = &up; break;
    case -2: l = &mr; break;
    case 1: l = &a1m1; break;
    case 2: l = &a1m2; break;
    case 3: l = &a1m3; break;
    case 12: l = &a1m12; break;
    case 13: l = &a1m13; break;
    case 16: l = &a1m16; break;
    default: return nullptr;
  }
  return *l ? &**l : nullptr;
}

// Runs before any start step of the scene, so the screen that calls begin() finds it done.
void Tutorial::awake() { setUp(); }

void Tutorial::setUp() {
  ht.clear();
  for (int id : ids()) ht[id] = !PlayerRecord::Progress::tutDone(id);
  setUp_ = true;
}

void Tutorial::begin() {
  if (!setUp_) setUp();
  auto it = ht.find(tut_id);
  if (it == ht.end() || !it->second) return;
  if (op) op->setBool("come", true);
  tut_Start = true;
}

void Tutorial::update() {
  if (!tut_Start || sec >= kStartDelay) return;
  if (++sec == kStartDelay) nxtDialog();
}

void Tutorial::show(dl::Image* which, bool on) {
  if (which) which->obj().setActive(on);
}

void Tutorial::say(const std::string& text) {
  // A tap during typing cuts the line short: the next one starts at once.
  stopRoutines();
  startRoutine(typeSen(text));
}

void Tutorial::nxtDialog() {
  const std::vector<std::string>* d = dialogue(tut_id);
  if (!tut_Start || !d) return;
  show(vid, false);
  show(img, false);
  if (v) v->stop();
  if (did < static_cast<int>(d->size())) {
    const std::string& line = (*d)[static_cast<size_t>(did)];
    if (line.rfind("@v#", 0) == 0) {
      std::vector<std::string> p = fieldsOf(line);
      if (v) {
        v->clip = p[1];
        v->loop = true;
      }
      show(vid, true);
      if (v) v->play();
      say(p[2]);
    } else if (line.rfind("@i#", 0) == 0) {
      std::vector<std::string> p = fieldsOf(line);
      if (img) img->sprite = p[1];
      show(img, true);
      say(p[2]);
    } else if (line.rfind('@', 0) == 0) {
      ++did;
      return;
    } else {
      say(line);
    }
  } else {
    ht[tut_id] = false;
    PlayerRecord::Progress::setTutDone(tut_id);
    if (op) op->setBool("come", false);
  }
  ++did;
}

// Letters are due by the time since the line began, not one a frame: a frame that spans several
// letter times types them all, with one letter sound.
dl::Routine Tutorial::typeSen(std::string s) {
  if (msg) msg->text = "";
  const double begun = dl::Engine::get().time();
  size_t at = 0;
  long typed = 0;
  while (at < s.size()) {
    const long due = static_cast<long>((dl::Engine::get().time() - begun) / kLetterSeconds + 1e-6) + 1;
    const size_t from = at;
    for (; typed < due && at < s.size(); ++typed)
      at += std::min(charLength(static_cast<unsigned char>(s[at])), s.size() - at);
    if (at > from) {
      if (msg) msg->text += s.substr(from, at - from);
      if (ctx().shared().msg_letter) ctx().shared().msg_letter->play();
    }
    co_await dl::frames(1);
  }
}

void Tutorial::registerOps() {
  auto& ops = dl::Ops::get();
  ops.cls<Tutorial>();
  ops.op<Tutorial>("begin", &Tutorial::begin);
  ops.op<Tutorial>("nxtDialog", &Tutorial::nxtDialog);
}
