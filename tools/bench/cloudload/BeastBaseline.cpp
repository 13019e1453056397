#include "tools/bench/cloudload/BeastBaseline.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr int kThreads = 4;

// One kept-alive connection: read a request, answer it, again until the client closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, BaselineStore& store) : socket_(std::move(socket)), store_(store) {}

  void read() {
    request_ = {};
    http::async_read(socket_, buffer_, request_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
      if (!ec) self->answer();
    });
  }

 private:
  void answer() {
    response_ = {};
    response_.version(request_.version());
    response_.keep_alive(request_.keep_alive());
    response_.set(http::field::content_type, "application/json");
    handle();
    response_.prepare_payload();
    http::async_write(socket_, response_, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
      if (!ec && self->response_.keep_alive()) self->read();
    });
  }

  void handle() {
    const auto whole = request_.target();
    std::string_view target(whole.data(), whole.size());
    target = target.substr(0, target.find('?'));
    const bool json = target.size() > 6 && target.substr(target.size() - 5) == ".json";
    const std::string key(json ? target.substr(1, target.size() - 6) : "");
    try {
      if (json && request_.method() == http::verb::get) return reply(http::status::ok, store_.get(key));
      if (!json || request_.method() != http::verb::patch) return reply(http::status::not_found, "null");
      const auto body = nlohmann::json::parse(request_.body(), nullptr, false);
      if (!body.is_object()) return reply(http::status::bad_request, R"({"error":"not an object"})");
      store_.patch(key, body);
      reply(http::status::ok, body.dump());
    } catch (const std::exception& e) {
      // An I/O thread must not die of it: the client sees the failure and the run reports it.
      reply(http::status::internal_server_error, nlohmann::json{{"error", e.what()}}.dump());
    }
  }

  void reply(http::status status, std::string body) {
    response_.result(status);
    response_.body() = std::move(body);
  }

  tcp::socket socket_;
  BaselineStore& store_;
  boost::beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
};

}  // namespace

struct BeastBaseline::Loop {
  asio::io_context io{kThreads};
  tcp::acceptor acceptor{io};
  std::vector<std::thread> threads;

  void accept(BaselineStore& store) {
    acceptor.async_accept([this, &store](boost::beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<Session>(std::move(socket), store)->read();
      accept(store);
    });
  }
};

BeastBaseline::BeastBaseline(const std::string& dbPath) : store_(dbPath), loop_(std::make_unique<Loop>()) {
  const tcp::endpoint where(asio::ip::make_address("127.0.0.1"), 0);
  loop_->acceptor.open(where.protocol());
  loop_->acceptor.set_option(asio::socket_base::reuse_address(true));
  loop_->acceptor.bind(where);
  loop_->acceptor.listen();
  port_ = loop_->acceptor.local_endpoint().port();
  loop_->accept(store_);
  for (int i = 0; i < kThreads; ++i) loop_->threads.emplace_back([this] { loop_->io.run(); });
}

BeastBaseline::~BeastBaseline() {
  // Stopping the loop drops every session's handlers, and with them the sessions and sockets.
  loop_->io.stop();
  for (std::thread& t : loop_->threads) t.join();
}
