#pragma once
#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

namespace dl {

// Our own dustline-cloud as a child process on a free loopback port, for a machine with no
// server configured. It goes when this object goes, and with the game if the game dies.
class CloudProcess {
 public:
  static constexpr int kStartMs = 5000, kStopMs = 5000;

  // Starts `binary` with its database at `db` and its log appended to `log`, and waits until it
  // says where it listens. Null with `error` set when it could not be started.
  static std::unique_ptr<CloudProcess> start(const std::string& binary, const std::string& db, const std::string& log,
                                             std::string& error);
  // Starts `binary` with `args` apart from this process, in a session of its own and not as its
  // child, so it outlives the game; waits until it says where it listens. "" and `error` when not.
  static std::string startApart(const std::string& binary, const std::vector<std::string>& args, const std::string& log,
                                std::string& error);
  ~CloudProcess() { stop(); }
  CloudProcess(const CloudProcess&) = delete;
  CloudProcess& operator=(const CloudProcess&) = delete;

  // SIGTERM and a wait; a server that does not go in time is killed.
  void stop();
  const std::string& url() const { return url_; }
  pid_t pid() const { return pid_; }

 private:
  CloudProcess(pid_t pid, int out) : pid_(pid), out_(out) {}
  bool awaitUrl(std::string& error);

  pid_t pid_;
  int out_;  // the server's standard output, kept open so its one line never meets a closed pipe
  std::string url_;
};

}  // namespace dl
