/*
 * Sends each line either to an installed sink, which then takes the place of the file and standard
 * error, or to those two. Every function works on one shared state guarded by its mutex, so lines
 * from several threads do not mix. The queries answer from that same state, so a caller can skip
 * building a line that would go nowhere.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/core/LogFile.h"

namespace dl {

namespace {

struct LogState {
  std::mutex mu;  // sound and network workers may log too
  LogSink sink = nullptr;
  bool sinkDebug = true;
  std::unique_ptr<LogFile> file;
  bool verbose = false;
};

LogState& state() {
  static LogState s;
  return s;
}

void emit(const std::string& line, bool warning) {
  LogState& s = state();
  // Held while the sink runs: the mutex is not recursive, so a sink must not call back into the
  // log.
  std::lock_guard lock(s.mu);
  if (s.sink) {
    if (warning || s.sinkDebug) s.sink(line);
    return;
  }
  if (s.file) s.file->write(line);
  if (warning || s.verbose) std::fprintf(stderr, "dustline: %s\n", line.c_str());
}

}  // namespace

void logLine(const std::string& line) { emit(line, true); }
void logDebug(const std::string& line) { emit(line, false); }

void logVerbose(const std::string& line) {
  // The query gives up the mutex before emit() takes it again.
  if (logsVerbose()) emit(line, false);
}

bool logsVerbose() {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  return s.verbose && (!s.sink || s.sinkDebug);
}

bool logsDebug() {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  // With a sink set, an open file does not count, since emit() never reaches it.
  return s.sink ? s.sinkDebug : s.file || s.verbose;
}

bool openLogFile(const std::string& dir, std::string& error) {
  auto file = std::make_unique<LogFile>((std::filesystem::path(dir) / "dustline.log").string());
  // A failed open returns before the shared state is touched, so a file opened earlier stays in
  // use.
  if (!file->open(error)) return false;
  // Runs append to one file; a dated line tells them apart.
  char when[32] = "";
  std::time_t now = std::time(nullptr);
  if (std::tm* t = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", t);
  // Written before the file is shared, so the dated line precedes any other of this run.
  file->write(std::string("dustline started ") + when);
  LogState& s = state();
  std::lock_guard lock(s.mu);
  s.file = std::move(file);
  return true;
}

void closeLogFile() {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  s.file.reset();
}

void setLogVerbose(bool verbose) {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  s.verbose = verbose;
}

void setLogSink(LogSink sink, bool debug) {
  LogState& s = state();
  std::lock_guard lock(s.mu);
  s.sink = sink;
  s.sinkDebug = debug;
}

}  // namespace dl
