#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/HttpRouter.h"

// An HTTP/1.1 server (HTTPS with a certificate) on asynchronous sockets: a connection that is slow
// or silent costs a socket and a buffer, never a thread. Handlers run on a small pool of workers,
// since they wait for the database and hash passwords; their answers go back to the sockets.
class HttpServer {
 public:
  struct Settings {
    // From a request's first byte to the end of its body; a slower request is dropped.
    std::chrono::milliseconds requestDeadline{10'000};
    // How long a connection may sit between requests (or before its first).
    std::chrono::milliseconds idleTimeout{5'000};
    // Open connections from one remote address (an IPv6 peer: its /64), and in all (also kept
    // under the open-file limit); one more is closed at once.
    std::size_t connectionsPerAddress = 32;
    std::size_t connections = 10'000;
    std::size_t bodyLimit = 1024 * 1024;
    unsigned workers = 0;  // 0: the cores it may run on (usableCores), at least 4
    unsigned ioThreads = 2;
    // GETs answered on the I/O thread that read them, sparing the two hand-offs between threads
    // that cost a GET more than its work: for a store whose reads are short and local (SQLite),
    // never one a read may wait on over the network.
    bool getsOnIoThreads = false;
    // Reverse proxies in front (addresses as ForwardedFor spells them): their X-Forwarded-For
    // names each request's client, and their connections meet only the cap in all.
    std::vector<std::string> trustedProxies;
    // The origins whose pages may call the server from a browser (Cors); none by default.
    std::vector<std::string> allowedOrigins;
  };

  HttpServer();
  explicit HttpServer(Settings settings);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Routes by a regular expression over the whole decoded path; its groups are in `matches`.
  void Get(const std::string& pattern, HttpRouter::Handler handler);
  void Post(const std::string& pattern, HttpRouter::Handler handler);
  void Put(const std::string& pattern, HttpRouter::Handler handler);
  void Patch(const std::string& pattern, HttpRouter::Handler handler);
  void Delete(const std::string& pattern, HttpRouter::Handler handler);
  // For refusals left without a body: no route (404), a body over the limit (413), an address
  // that does not decode or a malformed request (400), a head that is too large (431).
  void setErrorHandler(HttpRouter::Handler handler);
  void setExceptionHandler(HttpRouter::ExceptionHandler handler);
  void setLogger(HttpRouter::Logger logger);
  void setBodyLimit(std::size_t bytes);

  // Serves HTTPS with these PEM files; false when they cannot be loaded.
  bool useTls(const std::string& certFile, const std::string& keyFile);
  // Binds and listens; the port (a free one for 0), or -1.
  int listen(const std::string& host, int port);
  // Serves until stop(), on this thread and the other I/O threads.
  void run();
  // From any thread, also before run().
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
