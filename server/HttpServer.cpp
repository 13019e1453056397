/*
 * Accepts connections, admits them under the connection limits and starts a plain or TLS session
 * for each, which shares the router, the worker pool and the settings through one context. Routes,
 * limits and the certificate are stored without a lock, so they must be set before run. listen
 * binds the port, run accepts and blocks, and stop makes run return.
 */
#include "server/HttpServer.h"

#include <openssl/ssl.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <thread>
#include <vector>

#include "server/ConnectionLimits.h"
#include "server/Cores.h"
#include "server/ForwardedFor.h"
#include "server/HttpSession.h"

namespace net = boost::asio;
using net::ip::tcp;

namespace {

// Descriptors kept back from the connections for the database, the log and the listener.
constexpr rlim_t kReservedFiles = 64;

// With 10,000 wanted and a file limit of 1024 the cap is 1024 - 64 = 960; at or below 128 files
// half the limit is used, so 100 gives 50. An unreadable or infinite limit leaves the wish as it
// is.
std::size_t connectionCap(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const rlim_t room = limit.rlim_cur > 2 * kReservedFiles ? limit.rlim_cur - kReservedFiles : limit.rlim_cur / 2;
  return std::min<std::size_t>(wanted, room);
}

// The place an address takes among the connections: an IPv6 peer is counted by its /64, which one
// household or host holds whole, so it cannot take a new place with each address of its own.
std::string connectionKey(const net::ip::address& address) {
  if (!address.is_v6()) return address.to_string();
  const auto v6 = address.to_v6();
  // An IPv4 peer on an IPv6 socket arrives in mapped form. It is counted by its IPv4 address,
  // because the first eight bytes of every mapped address are zero and all such peers would share
  // one /64.
  if (v6.is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, v6).to_string();
  auto bytes = v6.to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return net::ip::address_v6(bytes).to_string() + "/64";
}

// For 0, two usable cores give 4 workers and sixteen give 16.
unsigned workerCount(unsigned wanted) { return wanted > 0 ? wanted : std::max(4u, usableCores()); }

}  // namespace

// Members are built in the order declared and destroyed in reverse, and several depend on that
// order, so move none without checking what uses it.
struct HttpServer::Impl {
  explicit Impl(Settings s)
      : settings(s),
        limits(connectionCap(s.connections), s.connectionsPerAddress),
        workGuard(net::make_work_guard(io)),
        acceptor(io),
        retry(io),
        workers(workerCount(s.workers)) {
    router.setCors(Cors(s.allowedOrigins));
  }

  void accept();
  void onAccept(boost::system::error_code ec, tcp::socket socket);

  Settings settings;
  HttpRouter router;
  ConnectionLimits limits;
  std::optional<net::ssl::context> tls;
  // Sessions waiting in the I/O queues hold tickets of `limits` and the TLS context: both outlive it.
  net::io_context io;
  // Keeps io.run() from returning when nothing is pending, so the I/O threads end only on stop.
  net::executor_work_guard<net::io_context::executor_type> workGuard;
  tcp::acceptor acceptor;
  net::steady_timer retry;
  // Destroyed first: a queued answer holds a session whose socket belongs to `io`.
  net::thread_pool workers;
  HttpSessionContext context{router, workers, settings};
};

// One accept is pending at a time, and onAccept asks for the next. Each socket gets a strand of
// its own, so the handlers of one connection do not overlap although several threads run `io`.
void HttpServer::Impl::accept() {
  acceptor.async_accept(net::make_strand(io),
                        [this](boost::system::error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void HttpServer::Impl::onAccept(boost::system::error_code ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted) return;
  if (ec) {
    // Out of descriptors or memory: wait a moment rather than spin on the same failure.
    retry.expires_after(std::chrono::milliseconds(50));
    retry.async_wait([this](boost::system::error_code) { accept(); });
    return;
  }
  boost::system::error_code peerError;
  // Fails when the peer has already gone; the connection then gets no ticket and is dropped, and
  // accepting goes on.
  const tcp::endpoint peer = socket.remote_endpoint(peerError);
  std::string remote = peerError ? "" : peer.address().to_string();
  auto ticket =
      peerError ? nullptr
                : limits.admit(connectionKey(peer.address()), ForwardedFor::trusted(remote, settings.trustedProxies));
  if (ticket) {
    // Sends small answers without waiting to fill a packet. A failure here is ignored, since the
    // connection works without the option.
    socket.set_option(tcp::no_delay(true), peerError);
    boost::beast::tcp_stream stream(std::move(socket));
    // The session takes over the ticket. No pointer to it is kept here, so it lives as long as its
    // own pending operations hold it.
    if (tls) {
      std::make_shared<TlsSession>(boost::beast::ssl_stream<boost::beast::tcp_stream>(std::move(stream), *tls), context,
                                   std::move(ticket), std::move(remote))
          ->start();
    } else {
      std::make_shared<PlainSession>(std::move(stream), context, std::move(ticket), std::move(remote))->start();
    }
  }
  // A connection over either limit is closed as `socket` goes.
  accept();
}

HttpServer::HttpServer() : HttpServer(Settings{}) {}

HttpServer::HttpServer(Settings settings) : impl_(std::make_unique<Impl>(settings)) {}

// stop does not wait for the threads, so run must have returned before the server is destroyed.
HttpServer::~HttpServer() { stop(); }

void HttpServer::Get(const std::string& pattern, HttpRouter::Handler handler) {
  impl_->router.add("GET", pattern, std::move(handler));
}
void HttpServer::Post(const std::string& pattern, HttpRouter::Handler handler) {
  impl_->router.add("POST", pattern, std::move(handler));
}
void HttpServer::Put(const std::string& pattern, HttpRouter::Handler handler) {
  impl_->router.add("PUT", pattern, std::move(handler));
}
void HttpServer::Patch(const std::string& pattern, HttpRouter::Handler handler) {
  impl_->router.add("PATCH", pattern, std::move(handler));
}
void HttpServer::Delete(const std::string& pattern, HttpRouter::Handler handler) {
  impl_->router.add("DELETE", pattern, std::move(handler));
}
void HttpServer::setErrorHandler(HttpRouter::Handler handler) { impl_->router.setErrorHandler(std::move(handler)); }
void HttpServer::setExceptionHandler(HttpRouter::ExceptionHandler handler) {
  impl_->router.setExceptionHandler(std::move(handler));
}
void HttpServer::setLogger(HttpRouter::Logger logger) { impl_->router.setLogger(std::move(logger)); }
void HttpServer::setBodyLimit(std::size_t bytes) { impl_->settings.bodyLimit = bytes; }

// The context is built aside and moved in only after both files have loaded, so a failure leaves
// the server as it was.
bool HttpServer::useTls(const std::string& certFile, const std::string& keyFile) {
  try {
    net::ssl::context tls(net::ssl::context::tls_server);
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_compression);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    tls.use_certificate_chain_file(certFile);
    tls.use_private_key_file(keyFile, net::ssl::context::pem);
    impl_->tls.emplace(std::move(tls));
    return true;
  } catch (const boost::system::system_error&) {
    return false;
  }
}

int HttpServer::listen(const std::string& host, int port) {
  boost::system::error_code ec;
  tcp::resolver resolver(impl_->io);
  const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
  if (ec) return -1;
  // Tries the resolved addresses in turn and keeps the first that works; `ec` carries a failed
  // step past the ones after it.
  for (const auto& entry : endpoints) {
    tcp::acceptor& acceptor = impl_->acceptor;
    acceptor.open(entry.endpoint().protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(entry.endpoint(), ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    // Read back from the socket, so port 0 returns the port the system chose.
    if (!ec) return acceptor.local_endpoint().port();
    // An acceptor that is still open could not be opened again for the next address.
    acceptor.close(ec);
  }
  return -1;
}

void HttpServer::run() {
  impl_->accept();
  std::vector<std::thread> others;
  // Counts from 1 because the calling thread is an I/O thread too: ioThreads = 2 starts one more.
  for (unsigned i = 1; i < impl_->settings.ioThreads; ++i) others.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& thread : others) thread.join();
  // The workers stop after the I/O threads have ended, when those can hand over no more work; join
  // then waits for handlers still running.
  impl_->workers.stop();
  impl_->workers.join();
}

// The stopped state lasts, as nothing restarts `io`: a run that begins after stop returns without
// serving.
void HttpServer::stop() { impl_->io.stop(); }
