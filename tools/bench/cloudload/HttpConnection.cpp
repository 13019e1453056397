#include "tools/bench/cloudload/HttpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

sockaddr_in address(std::uint32_t hostOrder, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(hostOrder);
  return a;
}

// The value of header `name` (lower case) in the header block, or "".
std::string header(const std::string& head, const std::string& name) {
  const std::string low = lowered(head);
  const std::string key = "\r\n" + name + ":";
  const auto at = low.find(key);
  if (at == std::string::npos) return "";
  const auto start = head.find_first_not_of(' ', at + key.size());
  const auto end = head.find("\r\n", at + key.size());
  return start == std::string::npos || start >= end ? "" : head.substr(start, end - start);
}

}  // namespace

HttpConnection::HttpConnection(std::string host, int port, std::uint32_t source, bool quickAck)
    : host_(std::move(host)), port_(port), source_(source), quickAck_(quickAck) {}

HttpConnection::~HttpConnection() { close(); }

void HttpConnection::open() {
  in_addr ip{};
  if (inet_pton(AF_INET, host_.c_str(), &ip) != 1) throw std::runtime_error("not an IPv4 address: " + host_);
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A server that hangs fails the run instead of holding it forever.
  const timeval timeout{15, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (source_ != 0) {
    const sockaddr_in from = address(source_, 0);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      close();
      throw std::runtime_error(std::string("bind: ") + std::strerror(errno));
    }
  }
  const sockaddr_in to = address(ntohl(ip.s_addr), port_);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    const std::string why = std::strerror(errno);
    close();
    throw std::runtime_error("connect to " + host_ + ":" + std::to_string(port_) + ": " + why);
  }
  served_ = 0;
  buffer_.clear();
}

void HttpConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool HttpConnection::sendAll(const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void HttpConnection::quickAck() {
  if (!quickAck_) return;
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

bool HttpConnection::fill() {
  char chunk[16384];
  for (;;) {
    quickAck();
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) throw std::runtime_error("no answer within 15 s");
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

bool HttpConnection::readResponse(Response& response, bool& closeAfter) {
  std::size_t headEnd;
  while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return false;
  const std::string head = buffer_.substr(0, headEnd);
  if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) throw std::runtime_error("not an HTTP answer");
  response.status = std::atoi(head.c_str() + 9);
  const std::string length = header(head, "content-length");
  if (length.empty()) throw std::runtime_error("an answer without Content-Length");
  const std::size_t size = std::stoul(length);
  closeAfter = lowered(header(head, "connection")) == "close";
  const std::size_t bodyStart = headEnd + 4;
  while (buffer_.size() < bodyStart + size)
    if (!fill()) return false;
  response.body = buffer_.substr(bodyStart, size);
  buffer_.erase(0, bodyStart + size);
  return true;
}

HttpConnection::Response HttpConnection::request(const std::string& method, const std::string& target,
                                                 const std::string& body) {
  std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) + "\r\n";
  if (!body.empty() || method != "GET")
    bytes += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  bytes += "\r\n" + body;
  // A kept-alive connection may have been closed by the server just as we reused it: once again
  // on a new one. The load's requests may be repeated.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (fd_ < 0) {
      if (opened_) ++reconnects_;
      open();
      opened_ = true;
    }
    const bool reused = served_ > 0;
    Response response;
    bool closeAfter = false;
    if (sendAll(bytes) && readResponse(response, closeAfter)) {
      ++served_;
      if (closeAfter) close();
      return response;
    }
    close();
    if (!reused) break;
  }
  throw std::runtime_error("the connection to " + host_ + ":" + std::to_string(port_) + " closed without an answer");
}
