#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dl {

class MainThreadQueue;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;  // sent as JSON when not empty, and always for POST, PUT and PATCH
  std::vector<std::string> headers;
};

// status 0 means no answer came (refused, timed out, aborted); error then says why.
struct HttpResponse {
  long status = 0;
  std::string body;
  std::string error;
};

// Every request must be answered by its deadline, counted from the send and so including its wait
// behind others: one that waited past it fails unsent, and the transfer of one nearly out of time
// gets only what is left. Beyond maxWaiting requests waiting, a send fails at once.
struct HttpTimeouts {
  long connectMs = 3000;
  long totalMs = 10000;
  long deadlineMs = 15000;
  std::size_t maxWaiting = 16;
};

using HttpDone = std::function<void(const HttpResponse&)>;

// One worker thread sends the requests in order, one at a time; each completion is posted to the
// given queue, so the caller never waits and never sees an answer inside the call that asked for it.
class HttpClient {
 public:
  explicit HttpClient(MainThreadQueue& completions, HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void send(HttpRequest request, HttpDone done);
  // Aborts the transfer under way, drops what waits, and joins the worker. Later sends fail at once.
  void stop();

  static constexpr std::size_t kMaxAnswer = 4 * 1024 * 1024;
  // Requests of every client sent but whose completion has not yet run on the main thread; a
  // request sent from a completion is counted before that completion ends, so chains never read 0.
  static int outstanding() { return outstanding_; }

 private:
  using Time = std::chrono::steady_clock::time_point;
  struct Job {
    HttpRequest request;
    HttpDone done;
    Time deadline;
  };
  void run();
  HttpResponse perform(const HttpRequest& request, long totalMs);
  void finish(HttpResponse response);  // the browser's transfer under way has ended

  MainThreadQueue& completions_;
  HttpTimeouts timeouts_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
  static inline std::atomic<int> outstanding_{0};
};

}  // namespace dl
