// HttpClient in the browser: the Fetch API (emscripten_fetch) in place of libcurl's worker thread.
// The contract stays the desktop's: requests go one at a time in order, every one has its deadline
// counted from the send, at most maxWaiting wait, and each answer reaches the caller through the
// completion queue, never inside send(). The browser has no connect timeout of its own: the
// transfer's time limit (what is left of the deadline, at most totalMs) covers the connect too.
#include <emscripten/fetch.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"

namespace dl {

namespace {

// The transfer under way of each client; fetch callbacks come on the main thread, as send does.
std::map<const HttpClient*, emscripten_fetch_t*>& current() {
  static std::map<const HttpClient*, emscripten_fetch_t*> transfers;
  return transfers;
}

// "Name: value" lines as the flat name, value, …, null list fetch takes.
struct HeaderList {
  std::vector<std::string> parts;
  std::vector<const char*> pointers;
  explicit HeaderList(const HttpRequest& request, bool json) {
    for (const std::string& h : request.headers) {
      const size_t colon = h.find(':');
      if (colon == std::string::npos) continue;
      const size_t from = h.find_first_not_of(' ', colon + 1);
      parts.push_back(h.substr(0, colon));
      parts.push_back(from == std::string::npos ? "" : h.substr(from));
    }
    if (json) {
      parts.emplace_back("Content-Type");
      parts.emplace_back("application/json");
    }
    for (const std::string& p : parts) pointers.push_back(p.c_str());
    pointers.push_back(nullptr);
  }
};

HttpResponse responseOf(const emscripten_fetch_t* f) {
  HttpResponse r;
  if (f->numBytes > HttpClient::kMaxAnswer) {
    r.error = "the answer is too large";
    return r;
  }
  r.status = f->status;
  if (f->data && f->numBytes > 0) r.body.assign(f->data, static_cast<size_t>(f->numBytes));
  // Status 0: the browser got no answer (refused, timed out, blocked by CORS: it does not say which).
  if (r.status == 0) r.error = f->statusText[0] ? f->statusText : "no answer (refused, timed out or not allowed)";
  return r;
}

}  // namespace

// Data kept per client without widening the shared header: the transfer's own body and headers
// must outlive the call that starts it.
struct FetchJob {
  HttpClient* client;
  HttpRequest request;
  std::unique_ptr<HeaderList> headers;
};

HttpClient::HttpClient(MainThreadQueue& completions, HttpTimeouts timeouts)
    : completions_(completions), timeouts_(timeouts) {}

HttpClient::~HttpClient() { stop(); }

void HttpClient::send(HttpRequest request, HttpDone done) {
  ++outstanding_;
  std::shared_ptr<void> counted(nullptr, [](void*) { --outstanding_; });
  done = [d = std::move(done), counted = std::move(counted)](const HttpResponse& r) mutable {
    if (d) d(r);
    counted.reset();
  };
  // The transfer under way is the front job; the others wait behind it.
  const size_t waiting = jobs_.size() - (current().count(this) ? 1 : 0);
  if (stopping_ || waiting >= timeouts_.maxWaiting) {
    const char* refusal = stopping_ ? "stopped" : "too many requests wait for the cloud server";
    completions_.post([done = std::move(done), refusal] { done(HttpResponse{0, "", refusal}); });
    return;
  }
  const Time deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts_.deadlineMs);
  jobs_.push_back(Job{std::move(request), std::move(done), deadline});
  if (!current().count(this)) run();
}

void HttpClient::stop() {
  stopping_ = true;
  auto it = current().find(this);
  if (it != current().end()) {
    emscripten_fetch_t* f = it->second;
    current().erase(it);
    if (f) {
      delete static_cast<FetchJob*>(f->userData);
      emscripten_fetch_close(f);  // aborts it; its callbacks do not come
    }
  }
  jobs_.clear();
}

// Starts the front job, failing unsent every one that waited past its deadline.
void HttpClient::run() {
  while (!stopping_ && !jobs_.empty()) {
    Job& job = jobs_.front();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - std::chrono::steady_clock::now()).count();
    if (left > 0) {
      perform(job.request, std::min<long>(timeouts_.totalMs, static_cast<long>(left)));
      return;
    }
    completions_.post([done = std::move(job.done)] {
      done(HttpResponse{0, "", "the request waited past its deadline"});
    });
    jobs_.pop_front();
  }
}

HttpResponse HttpClient::perform(const HttpRequest& request, long totalMs) {
  auto* job = new FetchJob{this, request, nullptr};
  const bool json =
      !request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
  job->headers = std::make_unique<HeaderList>(job->request, json);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(totalMs);
  attr.requestHeaders = job->headers->pointers.data();
  if (json) {
    attr.requestData = job->request.body.data();
    attr.requestDataSize = job->request.body.size();
  }
  attr.userData = job;
  // Success and failure alike (a 4xx answer is a failure to fetch, its body still there).
  auto finished = [](emscripten_fetch_t* f) {
    auto* j = static_cast<FetchJob*>(f->userData);
    HttpClient* client = j->client;
    delete j;
    HttpResponse response = responseOf(f);
    emscripten_fetch_close(f);
    client->finish(std::move(response));
  };
  attr.onsuccess = finished;
  attr.onerror = finished;
  // A fetch may fail at once, inside the call: its callback has then already moved on.
  current()[this] = nullptr;
  emscripten_fetch_t* f = emscripten_fetch(&attr, job->request.url.c_str());
  auto it = current().find(this);
  if (it != current().end() && it->second == nullptr) it->second = f;
  return {};
}

void HttpClient::finish(HttpResponse response) {
  current().erase(this);
  if (jobs_.empty()) return;
  completions_.post([done = std::move(jobs_.front().done), response = std::move(response)] { done(response); });
  jobs_.pop_front();
  run();
}

}  // namespace dl
