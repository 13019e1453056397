#pragma once

#include <cstdint>
#include <string>

// One persistent HTTP/1.1 connection over a blocking socket, for load clients: small enough that
// the client is never what is measured. A connection the server has closed (after its keep-alive
// count, or with "Connection: close") is opened again and counted.
class HttpConnection {
 public:
  struct Response {
    int status = 0;
    std::string body;
  };

  // host is a numeric IPv4 address; source, when not 0, is the loopback address (host order) the
  // connection comes from, so that each client counts as its own address. With quickAck every
  // segment is acknowledged at once: a server that writes an answer in two sends without
  // TCP_NODELAY would otherwise wait out the delayed acknowledgement (40 ms) on each answer.
  HttpConnection(std::string host, int port, std::uint32_t source = 0, bool quickAck = true);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Throws std::runtime_error when no answer can be had.
  Response request(const std::string& method, const std::string& target, const std::string& body = "");
  int reconnects() const { return reconnects_; }

 private:
  void open();
  void close();
  bool sendAll(const std::string& bytes);
  // False when the connection closed before a whole answer came.
  bool readResponse(Response& response, bool& closeAfter);
  bool fill();
  void quickAck();

  std::string host_;
  int port_;
  std::uint32_t source_;
  int fd_ = -1;
  int served_ = 0;  // answers read on the open connection
  bool opened_ = false;
  bool quickAck_;
  int reconnects_ = 0;
  std::string buffer_;
};
