#pragma once

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "server/ConnectionLimits.h"
#include "server/HttpServer.h"

// What every connection of one server shares.
struct HttpSessionContext {
  const HttpRouter& router;
  boost::asio::thread_pool& workers;
  const HttpServer::Settings& settings;
};

// One connection, plain or TLS: it reads a request within the deadline, hands it to a worker,
// writes the answer, and waits for the next one while the connection is kept alive. Every step is
// asynchronous, so waiting on a slow peer holds nothing but this object.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Stream stream, const HttpSessionContext& context, std::unique_ptr<ConnectionLimits::Ticket> ticket,
              std::string remote);
  // Starts on the connection's own strand.
  void start();

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
  static constexpr bool kTls = !std::is_same_v<Stream, boost::beast::tcp_stream>;

  boost::beast::tcp_stream& lowest() { return boost::beast::get_lowest_layer(stream_); }
  void awaitRequest();
  void readHeader();
  void onHeader(boost::beast::error_code ec);
  void readBody();
  void onBody(boost::beast::error_code ec);
  // Answers a read that failed as HTTP (400, 413, 431); a connection that broke or ran out of
  // time is closed without a word.
  void refuseOrClose(boost::beast::error_code ec);
  HttpRequest request(int& refusal);
  void dispatch(HttpRequest req, int refusal, bool keepAlive, bool drainAfter);
  void write(HttpResponse res, bool keepAlive, bool drainAfter);
  void drain(std::size_t drained);
  void close();

  Stream stream_;
  const HttpSessionContext& context_;
  std::unique_ptr<ConnectionLimits::Ticket> ticket_;
  std::string remote_;
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  boost::beast::http::response<boost::beast::http::string_body> response_;
};

using PlainSession = HttpSession<boost::beast::tcp_stream>;
using TlsSession = HttpSession<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
extern template class HttpSession<boost::beast::tcp_stream>;
extern template class HttpSession<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
