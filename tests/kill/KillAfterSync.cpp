// Preloaded into the game by the kill tests: stops the process with SIGKILL right after the Nth
// sync of a file under a directory returns, which is right after a commit (or a step of folding
// the log back) has reached the disk. Without a number it only counts, and prints the count at exit.
//   DUSTLINE_KILL_DIR   absolute directory whose files count
//   DUSTLINE_KILL_AFTER N (optional)
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_syncs = 0;

bool watched(int fd) {
  const char* dir = std::getenv("DUSTLINE_KILL_DIR");
  if (!dir || !*dir) return false;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return std::strncmp(target, dir, std::strlen(dir)) == 0;
}

void afterSync(int fd) {
  if (!watched(fd)) return;
  ++g_syncs;
  const char* after = std::getenv("DUSTLINE_KILL_AFTER");
  if (after && std::atoi(after) == g_syncs) kill(getpid(), SIGKILL);
}

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Report {
  ~Report() {
    if (std::getenv("DUSTLINE_KILL_DIR")) std::fprintf(stderr, "kill-after-sync: %d syncs\n", g_syncs);
  }
} g_report;

}  // namespace

extern "C" int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  const int rc = next(fd);
  afterSync(fd);
  return rc;
}

extern "C" int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  const int rc = next(fd);
  afterSync(fd);
  return rc;
}
