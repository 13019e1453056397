#include "tools/bench/cloudload/HttplibBaseline.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace {

void answer(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
}

}  // namespace

HttplibBaseline::HttplibBaseline(const std::string& dbPath)
    : store_(dbPath), server_(std::make_unique<httplib::Server>()) {
  const char* pattern = R"(/(.*)\.json)";
  server_->Get(pattern, [this](const httplib::Request& req, httplib::Response& res) {
    answer(res, 200, store_.get(req.matches[1]));
  });
  server_->Patch(pattern, [this](const httplib::Request& req, httplib::Response& res) {
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object()) return answer(res, 400, R"({"error":"not an object"})");
    store_.patch(req.matches[1], body);
    answer(res, 200, body.dump());
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("the baseline cannot listen on 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Requests before the loop runs wait in the listening socket's queue.
}

HttplibBaseline::~HttplibBaseline() {
  // A stop before the loop has begun would be missed, and the join would wait forever.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
  thread_.join();
}
