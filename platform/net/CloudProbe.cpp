/*
 * Checks over a raw non-blocking socket whether an HTTP server on this machine answers with status
 * 200. The address is parsed first, then connect, send and receive follow in that order, and the
 * waits between them draw on one deadline fixed at the start. The socket is opened and closed
 * within the one call, so no state stays behind.
 */
#include "platform/net/CloudProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

namespace dl {

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped to 0 because poll takes a negative timeout as no limit at all.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Only the loopback addresses our own server is started on.
bool loopbackPort(const std::string& url, int& port) {
  const std::string prefix = "http://127.0.0.1:";
  if (url.rfind(prefix, 0) != 0) return false;
  const char* first = url.data() + prefix.size();
  const char* last = url.data() + url.size();
  auto [end, ec] = std::from_chars(first, last, port);
  // The whole rest must be a number: "8080" passes, "8080/" leaves end short of last, and 70000
  // parses but is out of range.
  return ec == std::errc() && end == last && port > 0 && port <= 65535;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, msLeft(deadline)) == 1 && (p.revents & events) != 0;
}

bool connectWithin(int fd, int port, Clock::time_point deadline) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline)) return false;
  // Writable only means that the attempt has ended; SO_ERROR tells a connection (0) from a
  // refusal.
  int err = 0;
  socklen_t len = sizeof err;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

}  // namespace

bool CloudProbe::answers(const std::string& url, int timeoutMs) {
  int port = 0;
  if (!loopbackPort(url, port)) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connectWithin(fd, port, deadline);
  const std::string ask = "GET /server_1/on_msg.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  // MSG_NOSIGNAL turns a connection the peer has closed into an error instead of a SIGPIPE.
  ok = ok && send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size());
  std::string head;
  // Only the status line matters, and it may come in pieces, so reading goes on until the first
  // line end.
  while (ok && head.find("\r\n") == std::string::npos && waitFor(fd, POLLIN, deadline)) {
    char buf[512];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok && head.rfind("HTTP/1.1 200 ", 0) == 0;
}

}  // namespace dl
