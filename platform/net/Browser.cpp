#include "platform/net/Browser.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/core/PageLink.h"
#endif

extern char** environ;

namespace dl {

namespace {

std::mutex g_recorderMutex;
std::function<void(const std::string&)> g_recorder;

bool startsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

bool acceptable(const std::string& url) {
  const char* scheme = startsWithNoCase(url, "http://") ? "http://" : "https://";
  if (!startsWithNoCase(url, scheme) || url.size() == std::strlen(scheme)) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // space and controls
  return true;
}

// The refused address may hold control characters; keep the log to one readable line.
std::string printable(const std::string& text) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string openerProgram() {
  const char* chosen = std::getenv("DUSTLINE_BROWSER");
  return chosen && *chosen ? chosen : "xdg-open";
}

// posix_spawnp reports a program it cannot start, but not under every vfork emulation (qemu-user
// runs the child as a plain fork and the parent never hears of the failed exec); looking the
// program up first gives the same answer everywhere.
bool startable(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string dir = to > from ? dirs.substr(from, to - from) : ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// posix_spawnp rather than fork: the game has threads (audio, network), and nothing but exec is safe
// in a forked child of a threaded process. A detached thread waits for the opener so it never stays
// a zombie, however long it runs.
bool spawnOpener(const std::string& url) {
  std::string program = openerProgram();
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  if (!startable(program)) {
    logLine("cannot start " + program + " to open " + url + ": no such program");
    return false;
  }
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    logLine("cannot start " + program + " to open " + url + ": " + std::strerror(err));
    return false;
  }
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

bool openUrl(const std::string& url) {
  if (!acceptable(url)) {
    logLine("refusing to open address \"" + printable(url) + "\": only http:// and https:// without spaces");
    return false;
  }
  std::function<void(const std::string&)> recorder;
  {
    std::lock_guard<std::mutex> lock(g_recorderMutex);
    recorder = g_recorder;
  }
  if (recorder) {
    recorder(url);
    return true;
  }
#ifdef __EMSCRIPTEN__
  // The page cannot tell a blocked pop-up (noopener answers null either way); the game goes on.
  openInPage(url);
  return true;
#else
  return spawnOpener(url);
#endif
}

void setOpenUrlRecorder(std::function<void(const std::string&)> recorder) {
  std::lock_guard<std::mutex> lock(g_recorderMutex);
  g_recorder = std::move(recorder);
}

}  // namespace dl
