#include "tools/bench/cloudload/CloudInstances.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The last lines of a log, for an error message.
std::string tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > 600 ? "..." + all.substr(all.size() - 600) : all;
}

// The exit of `pid` within `seconds`, or -1 when it is still running.
int waitFor(pid_t pid, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (Clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace

CloudInstances::CloudInstances(const std::string& binary, const std::vector<std::string>& flags, int count,
                               const std::string& logDir, const std::vector<int>& cpus) {
  if (access(binary.c_str(), X_OK) != 0) throw std::runtime_error("cannot run " + binary);
  std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0"};
  args.insert(args.end(), flags.begin(), flags.end());
  try {
    for (int i = 0; i < count; ++i) {
      const int cpu = cpus.empty() ? -1 : cpus[static_cast<std::size_t>(i) % cpus.size()];
      instances_.push_back(spawn(args, logDir + "/instance-" + std::to_string(i) + ".log", cpu));
      endpoints_.push_back(waitForListening(instances_.back()));
    }
  } catch (...) {
    stop();
    throw;
  }
}

CloudInstances::~CloudInstances() { stop(); }

void CloudInstances::migrate(const std::string& binary, const std::vector<std::string>& flags, const std::string& log) {
  std::vector<std::string> args = {binary};
  args.insert(args.end(), flags.begin(), flags.end());
  args.emplace_back("migrate");
  const Instance run = spawn(args, log);
  // Its few lines of output fit in the pipe; closed before the end, a line would kill it.
  int status = waitFor(run.pid, 120);
  if (status < 0) {
    kill(run.pid, SIGKILL);
    status = waitFor(run.pid, 10);
  }
  close(run.out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("dustline-cloud migrate failed (" + describe(status) + "); its log:\n" + tail(log));
}

CloudInstances::Instance CloudInstances::spawn(std::vector<std::string> args, const std::string& log, int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  if (cpu >= 0) CPU_SET(cpu, &one);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (err < 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("cannot write " + log);
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (cpu >= 0 && sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
    dup2(out[1], 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err);
  if (pid < 0) {
    close(out[0]);
    throw std::runtime_error("cannot fork");
  }
  return {pid, out[0], log};
}

Endpoint CloudInstances::waitForListening(const Instance& instance) {
  const std::string key = "dustline-cloud listening on http://";
  const auto until = Clock::now() + std::chrono::seconds(20);
  std::string text;
  while (Clock::now() < until) {
    pollfd p{instance.out, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(instance.out, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    const auto at = text.find(key);
    const auto end = at == std::string::npos ? at : text.find('\n', at);
    if (end == std::string::npos) continue;
    const std::string where = text.substr(at + key.size(), end - at - key.size());
    const auto colon = where.rfind(':');
    if (colon == std::string::npos) break;
    return {where.substr(0, colon), std::atoi(where.c_str() + colon + 1)};
  }
  throw std::runtime_error("dustline-cloud did not say where it listens; its log:\n" + tail(instance.log));
}

std::string CloudInstances::stop() {
  for (const Instance& i : instances_) kill(i.pid, SIGTERM);
  std::string problems;
  for (const Instance& i : instances_) {
    int status = waitFor(i.pid, 10);
    if (status < 0) {
      kill(i.pid, SIGKILL);
      status = waitFor(i.pid, 10);
      problems += "an instance was still running 10 s after SIGTERM; ";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      problems += "an instance ended with " + describe(status) + "; its log:\n" + tail(i.log) + "\n";
    }
    close(i.out);
  }
  instances_.clear();
  endpoints_.clear();
  return problems;
}
