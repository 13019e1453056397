/*
 * Runs a connection as a chain of callbacks: a step starts an asynchronous operation whose handler
 * holds a shared_ptr to the session and starts the next step. A handler that returns without
 * starting anything drops its reference, and the session ends with the last one; errors and
 * timeouts close the connection this way. A request passes from the header and body reads through
 * dispatch to write, which then waits for the next request, drains or closes. Buffer, parser and
 * response are reused, so the next read must not start before the answer is written.
 */
#include "server/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/string.hpp>

#include "server/ForwardedFor.h"
#include "server/UrlDecoder.h"

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

namespace {

// The head (request line and headers) may take this much; it also bounds the path that the
// routes' regular expressions walk.
constexpr std::uint32_t kHeadLimit = 8 * 1024;
// Room for a head and a little more read ahead.
constexpr std::size_t kBufferLimit = 16 * 1024;
// Both uses start from an empty buffer, so a chunk fits under kBufferLimit.
constexpr std::size_t kReadChunk = 4 * 1024;
// After an oversized body's 413 the rest is read and dropped, so the peer reads the answer rather
// than a reset; beyond this much the connection is simply closed.
constexpr std::size_t kDrainLimit = 1024 * 1024;
constexpr std::chrono::seconds kTlsGoodbye{2};

bool isHttpError(const beast::error_code& ec) {
  // bad_target only supplies the HTTP category; any other http::error would do. The two codes
  // excluded belong to it too, but mean the peer stopped sending, so nobody waits for an answer. A
  // timeout has another category.
  return ec.category() == http::make_error_code(http::error::bad_target).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

}  // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(Stream stream, const HttpSessionContext& context,
                                 std::unique_ptr<ConnectionLimits::Ticket> ticket, std::string remote)
    : stream_(std::move(stream)),
      context_(context),
      ticket_(std::move(ticket)),
      remote_(std::move(remote)),
      buffer_(kBufferLimit) {}

// Needs a shared_ptr that already owns the session, so it can't be called from the constructor.
template <class Stream>
void HttpSession<Stream>::start() {
  net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
    if constexpr (kTls) {
      self->lowest().expires_after(self->context_.settings.requestDeadline);
      self->stream_.async_handshake(net::ssl::stream_base::server, [self](beast::error_code ec) {
        if (!ec) self->awaitRequest();
      });
    } else {
      self->awaitRequest();
    }
  });
}

// Between requests only the idle timeout runs; the request's deadline starts with its first byte.
template <class Stream>
void HttpSession<Stream>::awaitRequest() {
  // A client may send its next request before reading the answer; those bytes are already here,
  // and waiting for the socket could stall on them.
  if (buffer_.size() > 0) return readHeader();
  lowest().expires_after(context_.settings.idleTimeout);
  stream_.async_read_some(buffer_.prepare(kReadChunk),
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                            if (ec) return;
                            self->buffer_.commit(n);
                            self->readHeader();
                          });
}

template <class Stream>
void HttpSession<Stream>::readHeader() {
  // Set once for head and body together: readBody doesn't renew it, so a peer that trickles bytes
  // gains no time.
  lowest().expires_after(context_.settings.requestDeadline);
  // A parser serves one message only. The old one has to last until here, because write still
  // reads the version from it.
  parser_.emplace();
  parser_->header_limit(kHeadLimit);
  parser_->body_limit(context_.settings.bodyLimit);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

template <class Stream>
void HttpSession<Stream>::onHeader(beast::error_code ec) {
  if (ec) return refuseOrClose(ec);
  if (parser_->is_done()) return onBody({});
  if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return readBody();
  // The write refers to the message without copying it, so the handler shares ownership until it
  // is sent.
  auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, parser_->get().version());
  http::async_write(stream_, *proceed, [self = this->shared_from_this(), proceed](beast::error_code ec, std::size_t) {
    if (!ec) self->readBody();
  });
}

template <class Stream>
void HttpSession<Stream>::readBody() {
  http::async_read(stream_, buffer_, *parser_,
                   [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

template <class Stream>
void HttpSession<Stream>::onBody(beast::error_code ec) {
  if (ec) return refuseOrClose(ec);
  int refusal = 0;
  HttpRequest req = request(refusal);
  dispatch(std::move(req), refusal, parser_->keep_alive(), false);
}

template <class Stream>
void HttpSession<Stream>::refuseOrClose(beast::error_code ec) {
  if (!isHttpError(ec)) return;
  // For example, a body over bodyLimit gives 413, a head over 8 KiB gives 431, and a malformed
  // request line gives 400.
  const int status = ec == http::error::body_limit ? 413 : ec == http::error::header_limit ? 431 : 400;
  int ignored = 0;
  // The request may be only partly filled here. After a failed parse the start of the next request
  // is unknown, so the connection isn't kept alive.
  dispatch(request(ignored), status, false, status == 413);
}

template <class Stream>
HttpRequest HttpSession<Stream>::request(int& refusal) {
  auto& message = parser_->get();
  HttpRequest req;
  req.method = std::string(message.method_string());
  const std::string_view target(message.target().data(), message.target().size());
  // "/a?b=1" splits at 2 into "/a" and "b=1". Without a '?', find gives npos, and substr(0, npos)
  // is the whole target.
  const auto question = target.find('?');
  auto path = UrlDecoder::path(target.substr(0, question));
  auto params = UrlDecoder::query(question == std::string_view::npos ? "" : target.substr(question + 1));
  if (path && params) {
    req.path = std::move(*path);
    req.params = std::move(*params);
  } else {
    // Path and params both stay empty when either fails to decode; the router still gets the
    // request, along with this status.
    refusal = 400;
  }
  for (const auto& field : message) req.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  req.body = std::move(message.body());
  // Every X-Forwarded-For line in order, as one list: the last proxy's entry comes last.
  std::string forwarded;
  const auto [from, to] = req.headers.equal_range("X-Forwarded-For");
  // Lines "a, b" and "c" become "a, b,c".
  for (auto it = from; it != to; ++it) forwarded += (forwarded.empty() ? "" : ",") + it->second;
  req.remoteAddr = ForwardedFor::client(remote_, forwarded, context_.settings.trustedProxies);
  return req;
}

// The worker answers (a GET over SQLite: this thread); the answer is written back on the connection's strand.
template <class Stream>
void HttpSession<Stream>::dispatch(HttpRequest req, int refusal, bool keepAlive, bool drainAfter) {
  if (context_.settings.getsOnIoThreads && req.method == "GET")
    return write(context_.router.answer(req, refusal), keepAlive, drainAfter);
  net::post(context_.workers,
            [self = this->shared_from_this(), req = std::move(req), refusal, keepAlive, drainAfter]() mutable {
              HttpResponse res = self->context_.router.answer(req, refusal);
              // The stream isn't thread-safe, so the worker touches neither it nor the parser and
              // hands the answer back to the strand.
              net::post(self->stream_.get_executor(), [self, res = std::move(res), keepAlive, drainAfter]() mutable {
                self->write(std::move(res), keepAlive, drainAfter);
              });
            });
}

template <class Stream>
void HttpSession<Stream>::write(HttpResponse res, bool keepAlive, bool drainAfter) {
  // A member, since async_write refers to it until it completes; the reset clears the previous
  // answer's headers.
  response_ = {};
  response_.version(parser_->get().version() == 10 ? 10 : 11);
  response_.result(static_cast<unsigned>(res.status));
  if (!res.contentType.empty()) response_.set(http::field::content_type, res.contentType);
  // insert keeps repeated names as separate lines, where set would leave just the last.
  for (const auto& [name, value] : res.headers) response_.insert(name, value);
  response_.body() = std::move(res.body);
  // Must follow version(): HTTP/1.0 has to state keep-alive, while 1.1 has to state close.
  // prepare_payload in turn needs the final body for its Content-Length.
  response_.keep_alive(keepAlive);
  response_.prepare_payload();
  lowest().expires_after(context_.settings.requestDeadline);
  http::async_write(stream_, response_,
                    [self = this->shared_from_this(), keepAlive, drainAfter](beast::error_code ec, std::size_t) {
                      if (ec) return;
                      if (drainAfter) return self->drain(0);
                      if (!keepAlive) return self->close();
                      self->awaitRequest();
                    });
}

template <class Stream>
void HttpSession<Stream>::drain(std::size_t drained) {
  // True on the first pass only, as a successful read brings at least one byte. The deadline
  // therefore covers the whole drain.
  if (drained == 0) {
    if constexpr (!kTls) {
      beast::error_code ignored;
      lowest().socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    }
    lowest().expires_after(context_.settings.requestDeadline);
  }
  // Leftover body bytes could otherwise push prepare past kBufferLimit, which throws. They don't
  // count towards kDrainLimit.
  buffer_.clear();
  stream_.async_read_some(buffer_.prepare(kReadChunk),
                          [self = this->shared_from_this(), drained](beast::error_code ec, std::size_t n) {
                            if (!ec && drained + n <= kDrainLimit) self->drain(drained + n);
                          });
}

template <class Stream>
void HttpSession<Stream>::close() {
  if constexpr (kTls) {
    lowest().expires_after(kTlsGoodbye);
    // The handler is empty but its captured self keeps the stream alive until the peer answers the
    // TLS shutdown or kTlsGoodbye runs out.
    stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
  } else {
    beast::error_code ignored;
    lowest().socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  }
}

// The header declares these instantiations extern and the member bodies live here, so another
// stream type needs a line in both places.
template class HttpSession<beast::tcp_stream>;
template class HttpSession<beast::ssl_stream<beast::tcp_stream>>;
