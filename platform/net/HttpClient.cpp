/*
 * Sends HTTP requests through libcurl on one worker thread and posts the answers to the completion
 * queue. send() puts a job with its deadline into jobs_, run() takes the front one and hands it to
 * perform() with the time that remains, and the result goes back as a posted call. mutex_ guards
 * jobs_; stopping_ is also read without it, by the transfer's progress callback, so that stop()
 * can cut a transfer short before joining the thread.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/core/MainThreadQueue.h"

namespace dl {

namespace {

struct Transfer {
  std::string body;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A server that pours out garbage must not fill the memory.
  if (t->body.size() + n > HttpClient::kMaxAnswer) {
    // Taking fewer bytes than offered makes libcurl abort with a write error; the flag lets
    // perform() name the real reason.
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

// Called often during a transfer; a non-zero answer aborts it, so quitting never waits for a timeout.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

HttpClient::HttpClient(MainThreadQueue& completions, HttpTimeouts timeouts)
    : completions_(completions), timeouts_(timeouts) {
  // Comes before the worker exists, and takes effect once however many clients are made.
  initCurlOnce();
  worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() { stop(); }

void HttpClient::send(HttpRequest request, HttpDone done) {
  // Counted until the completion has run or is dropped unrun (a stop, a queue that goes away), so
  // no path can leave the count up for good.
  ++outstanding_;
  // A shared_ptr built with a deleter runs it even for a null pointer, when the last copy lets go,
  // so copies of the callback still count as one request.
  std::shared_ptr<void> counted(nullptr, [](void*) { --outstanding_; });
  done = [d = std::move(done), counted = std::move(counted)](const HttpResponse& r) mutable {
    if (d) d(r);
    counted.reset();
  };
  const char* refusal = "stopped";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The job being transferred has already left jobs_, so with maxWaiting at 16 there can be 17
    // requests in hand.
    if (!stopping_ && jobs_.size() < timeouts_.maxWaiting) {
      const Time deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts_.deadlineMs);
      jobs_.push_back(Job{std::move(request), std::move(done), deadline});
      wake_.notify_one();
      return;
    }
    if (!stopping_) refusal = "too many requests wait for the cloud server";
  }
  completions_.post([done = std::move(done), refusal] { done(HttpResponse{0, "", refusal}); });
}

void HttpClient::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the worker cannot miss the wake-up between testing the flag and going
    // to sleep.
    stopping_ = true;
    jobs_.clear();
    wake_.notify_one();
  }
  if (worker_.joinable()) worker_.join();
}

void HttpClient::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // With the default times, a request that waited 8 s has 7000 ms left and gets just those; one
    // that waited 2 s has 13000 left but gets totalMs, 10000.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - std::chrono::steady_clock::now()).count();
    HttpResponse response = left > 0 ? perform(job.request, std::min<long>(timeouts_.totalMs, static_cast<long>(left)))
                                     : HttpResponse{0, "", "the request waited past its deadline"};
    // A stop during the transfer drops the answer; destroying the job's callback still lowers the
    // count.
    if (stopping_) return;
    completions_.post([done = std::move(job.done), response = std::move(response)] { done(response); });
  }
}

HttpResponse HttpClient::perform(const HttpRequest& request, long totalMs) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return HttpResponse{0, "", "cannot start a transfer"};
  CURL* c = curl.get();
  Transfer transfer;
  transfer.stopping = &stopping_;
  char errors[CURL_ERROR_SIZE] = {0};

  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto addHeader = [&](const std::string& h) { headers.reset(curl_slist_append(headers.release(), h.c_str())); };
  for (const auto& h : request.headers) addHeader(h);
  const bool withBody =
      !request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
  if (withBody) addHeader("Content-Type: application/json");

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // With 2000 ms left, the default connect limit of 3000 shrinks to 2000.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeouts_.connectMs, totalMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Replaces only the verb: a body set below makes libcurl prepare a POST, and PUT or PATCH goes
  // out in its place.
  if (request.method != "GET") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (withBody) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    // libcurl does not copy the body, so request has to outlive the transfer; run() holds the job
    // until this returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  const CURLcode code = curl_easy_perform(c);
  HttpResponse response;
  // Only a failed transfer ends here, with status left at 0. A 404 is a completed one and goes
  // back with its status and body.
  if (code != CURLE_OK) {
    response.error = transfer.tooLarge ? "the answer is too large" : errors[0] ? errors : curl_easy_strerror(code);
    return response;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace dl
