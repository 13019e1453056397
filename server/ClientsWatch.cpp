#include "server/ClientsWatch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "server/Log.h"

ClientsWatch::ClientsWatch(std::string clients, std::string portFile, std::function<void()> stop)
    : clients_(std::move(clients)), portFile_(std::move(portFile)), stop_(std::move(stop)) {
  if (clients_.empty()) return;
  fd_ = ::open(clients_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) logLine("cannot open the clients file " + clients_ + "; this server stops only when told");
  else thread_ = std::thread([this] { run(); });
}

ClientsWatch::~ClientsWatch() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  withdraw();
  if (fd_ >= 0) ::close(fd_);
}

bool ClientsWatch::announce(const std::string& url) {
  if (portFile_.empty()) return true;
  std::ostringstream text;
  text << url << "\n" << ::getpid() << "\n";
  const std::string temp = portFile_ + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string body = text.str();
  const bool written = ::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
  ::close(fd);
  if (!written || ::rename(temp.c_str(), portFile_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  std::lock_guard lock(mutex_);
  announced_ = body;
  return true;
}

// Once the lock is ours it is kept, and stop is asked again at every poll: a stop asked before
// the server has begun to listen would do nothing.
void ClientsWatch::run() {
  bool told = false;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return done_; })) {
    if (!told && !noGameLeft()) continue;
    if (!told) logLine("no game uses this server any more; stopping");
    if (!told) withdraw();
    told = true;
    stop_();
  }
}

bool ClientsWatch::noGameLeft() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

// Only this server's own announcement goes: a newer server may have written the file since.
void ClientsWatch::withdraw() {
  if (announced_.empty()) return;
  std::ifstream in(portFile_);
  std::stringstream now;
  now << in.rdbuf();
  if (now.str() == announced_) ::unlink(portFile_.c_str());
  announced_.clear();
}
