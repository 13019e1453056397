/*
 * Passes the engine's inputs and the checkpoints to ReplayFile for their text and writes each as a
 * line, from open until destruction.
 */
#include "platform/script/Recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/script/ReplayFile.h"

namespace dl {

Recorder::~Recorder() {
  if (!e_) return;
  e_->setInputObserver(nullptr);
  write(ReplayFile::endLine(e_->frameCount()));
}

bool Recorder::open(const std::string& path, Engine& e, int scene, std::string& error) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = "dustline: cannot write replay " + path + ": " + std::strerror(errno);
    return false;
  }
  e_ = &e;
  write(ReplayFile::startLine(e.config().seed, scene, e.prefs()));
  e.setInputObserver(this);
  return true;
}

void Recorder::input(const InputEvent& in) { write(ReplayFile::inputLine(in)); }

void Recorder::checkpoint(long tick, const std::string& state) { write(ReplayFile::checkLine(tick, state)); }

void Recorder::write(const std::string& line) {
  if (!out_) return;
  out_ << line << '\n' << std::flush;
  // A failed stream stays failed, so this is logged once and later lines are dropped.
  if (!out_) logLine("the replay file could not be written; the recording stops here");
}

}  // namespace dl
