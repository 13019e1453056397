/*
 * Starts the cloud server program, either as a child tied to an object or detached from the game,
 * and learns its address from the first line it prints into a pipe. Both ways prepare arguments,
 * pipe and log before forking, close their own copy of the pipe's writing end, and then wait for
 * that line. The child way hands the pid and the reading end to the object, whose stop() ends and
 * reaps the process; the detached way keeps neither.
 */
#include "platform/net/CloudProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/PrivateFiles.h"

namespace dl {

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
  return static_cast<int>(
      std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Between fork and exec only async-signal-safe calls: everything else is prepared before. A
// parent of 0 lets the server outlive whoever started it.
[[noreturn]] void becomeServer(const std::vector<char*>& argv, int out, int log, pid_t parent) {
#ifdef __linux__
  if (parent != 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come any more; the changed
    // parent pid gives that case away.
    if (getppid() != parent) _exit(1);
  }
#else
  (void)parent;
#endif
  dup2(out, STDOUT_FILENO);
  if (log >= 0) dup2(log, STDERR_FILENO);
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, STDIN_FILENO);
  close_range(3, ~0U, 0);
  execv(argv[0], argv.data());
  // Reached only when execv failed; _exit skips the exit handlers and stdio buffers copied from
  // the game. The pipe then closes, and the waiting side reads an end of file.
  _exit(127);
}

// The pointers lead into args, which must stay alive and unchanged until the exec; execv needs the
// closing null.
std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Reads the server's first line: "dustline-cloud listening on URL".
bool readUrl(int out, std::string& url, std::string& error) {
  const std::string prefix = "dustline-cloud listening on ";
  const auto deadline = Clock::now() + std::chrono::milliseconds(CloudProcess::kStartMs);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) <= 0) {
      error = "the cloud server did not say where it listens";
      return false;
    }
    char buf[256];
    const ssize_t n = read(out, buf, sizeof buf);
    // A read of 0 is the end of file: no writing end is open any more, so no line can come.
    if (n <= 0) {
      error = "the cloud server stopped at start (see its log)";
      return false;
    }
    line.append(buf, static_cast<size_t>(n));
  }
  line.resize(line.find('\n'));
  if (line.rfind(prefix, 0) != 0) {
    error = "the cloud server said something unexpected at start";
    return false;
  }
  url = line.substr(prefix.size());
  return true;
}

}  // namespace

// Forked twice: the middle process starts a session and goes at once, so the server belongs to
// no game's terminal or process group and is nobody's child to reap.
std::string CloudProcess::startApart(const std::string& binary, const std::vector<std::string>& args,
                                     const std::string& log, std::string& error) {
  if (access(binary.c_str(), X_OK) != 0) {
    error = "no cloud server at " + binary;
    return "";
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe for the cloud server";
    return "";
  }
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  const std::vector<char*> argv = argvOf(all);
  const int logFd = PrivateFiles::open(log, O_WRONLY | O_APPEND);
  const pid_t middle = fork();
  if (middle == 0) {
    // Done before the second fork, so the server is in the new session without leading it and does
    // not gain a controlling terminal by opening one.
    setsid();
    if (fork() == 0) becomeServer(argv, pipeFds[1], logFd, 0);
    _exit(0);
  }
  // With this copy left open, the read below would see no end of file when the server dies, and
  // would wait out all of kStartMs.
  close(pipeFds[1]);
  if (logFd >= 0) close(logFd);
  std::string url;
  if (middle < 0) error = "cannot start the cloud server";
  else waitpid(middle, nullptr, 0);
  if (middle > 0 && !readUrl(pipeFds[0], url, error)) url.clear();
  close(pipeFds[0]);
  return url;
}

std::unique_ptr<CloudProcess> CloudProcess::start(const std::string& binary, const std::string& db,
                                                  const std::string& log, std::string& error) {
  if (access(binary.c_str(), X_OK) != 0) {
    error = "no cloud server at " + binary;
    return nullptr;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe for the cloud server";
    return nullptr;
  }
  // Port 0 lets the system choose a free one, so the real port is known only from the line the
  // server prints.
  std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", db};
  const std::vector<char*> argv = argvOf(args);
  const int logFd = PrivateFiles::open(log, O_WRONLY | O_APPEND);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) becomeServer(argv, pipeFds[1], logFd, parent);
  close(pipeFds[1]);
  if (logFd >= 0) close(logFd);
  if (pid < 0) {
    close(pipeFds[0]);
    error = "cannot start the cloud server";
    return nullptr;
  }
  std::unique_ptr<CloudProcess> server(new CloudProcess(pid, pipeFds[0]));
  if (!server->awaitUrl(error)) return nullptr;  // the destructor stops what did start
  return server;
}

bool CloudProcess::awaitUrl(std::string& error) { return readUrl(out_, url_, error); }

void CloudProcess::stop() {
  // Also guards kill, for which 0 and -1 mean whole sets of processes. After a stop pid_ is -1, so
  // a second call, such as the destructor's, does nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kStopMs);
  int status = 0;
  // waitpid gives 0 while the server still runs. It is asked about every 10 ms for up to kStopMs;
  // after SIGKILL the blocking wait reaps it.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (msLeft(deadline) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
}

}  // namespace dl
