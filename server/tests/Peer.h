#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

// A client on a raw socket, bound to a loopback address of its own (all of 127/8 is loopback on
// Linux), for what a library client would not do: send half a request, send nothing, or stay.
class Peer {
 public:
  using Ms = std::chrono::milliseconds;

  Peer(int port, const std::string& from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool connected() const { return fd_ >= 0; }

  bool send(std::string_view bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // The status of the next response (framed by its Content-Length), or -1 when the connection
  // closed or `wait` ran out first.
  int response(Ms wait, std::string* body = nullptr) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto head = in_.find("\r\n\r\n");
      if (head != std::string::npos) {
        const std::size_t length = contentLength(in_.substr(0, head));
        if (in_.size() >= head + 4 + length) {
          const int status = in_.rfind("HTTP/1.", 0) == 0 ? std::stoi(in_.substr(9, 3)) : -1;
          if (body) *body = in_.substr(head + 4, length);
          in_.erase(0, head + 4 + length);
          return status;
        }
      }
      if (!readSome(end)) return -1;
    }
  }

  // Whether the server closed the connection within `wait` (whatever it sent before is dropped).
  bool closedWithin(Ms wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (readSome(end)) in_.clear();
    return closed_;
  }

  // Raises the soft limit of open files to the hard one: a test with hundreds of connections
  // holds both their ends.
  static rlim_t raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
  }

 private:
  static std::size_t contentLength(const std::string& head) {
    for (const char* name : {"Content-Length: ", "content-length: "}) {
      const auto at = head.find(name);
      if (at != std::string::npos) return std::stoul(head.substr(at + 16));
    }
    return 0;
  }

  // Appends what arrives before `end`; false on a close (then `closed_`) or on time running out.
  bool readSome(std::chrono::steady_clock::time_point end) {
    if (fd_ < 0 || closed_) return false;
    const auto left = std::chrono::duration_cast<Ms>(end - std::chrono::steady_clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    in_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string in_;
};
