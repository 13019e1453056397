// Servers that are down, answer garbage or never answer: every call still completes, as a failure,
// within the timeouts, through the queue, and quitting never waits for the network.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "RestFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Mode { Down, NotHttp, NotJson, EmptyJson, Silent };

// A loopback listener that answers every request the same wrong way.
class BadServer {
 public:
  explicit BadServer(Mode mode) : mode_(mode) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << "no loopback port to bind";
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (mode == Mode::Down) {  // the port was free a moment ago and nobody listens on it now
      close(fd_);
      fd_ = -1;
      return;
    }
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~BadServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : held_) close(c);
    if (fd_ >= 0) close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      char buf[4096];
      pollfd q{c, POLLIN, 0};
      if (poll(&q, 1, 200) > 0) (void)!read(c, buf, sizeof buf);
      if (mode_ == Mode::Silent) {
        held_.push_back(c);
        continue;
      }
      const std::string answer = reply();
      (void)!write(c, answer.data(), answer.size());
      close(c);
    }
  }
  std::string reply() const {
    auto http = [](const std::string& body) {
      return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body;
    };
    if (mode_ == Mode::NotHttp) return "SSH-2.0-what-is-this\r\n\x01\x02garbage";
    if (mode_ == Mode::NotJson) return http("<html>an error page</html>");
    return http("{}");
  }

  Mode mode_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
};

const dl::HttpTimeouts kShort{200, 400};

// One operation of each client, each answering into `a`.
struct Op {
  const char* name;
  std::function<void(RestClients&, Answer&)> start;
  std::function<bool(const Answer&)> failed;
};

std::vector<Op> operations() {
  auto notOk = [](const Answer& a) { return !a.ok; };
  return {
      {"password sign-in",
       [](RestClients& c, Answer& a) { c.games.signInWithPassword("a@b.example", "pass-word", a.gate()); }, notOk},
      {"silent sign-in", [](RestClients& c, Answer& a) { c.games.authenticate(false, a.flag()); }, notOk},
      {"auth code sign-in",
       [](RestClients& c, Answer& a) { c.auth.signIn(c.auth.credentialFromServerAuthCode("code"), a.auth()); },
       [](const Answer& a) { return a.status == dl::AuthStatus::Faulted; }},
      {"cloud read",
       [](RestClients& c, Answer& a) { c.cloud.root().child("server_1").child("on_msg").getOnce(a.read()); }, notOk},
      {"cloud write", [](RestClients& c, Answer& a) { c.cloud.root().child("x").set("1", a.write()); }, notOk},
      {"score load", [](RestClients& c, Answer& a) { c.games.loadPlayerScore("leaderboard_total_score", a.scored()); },
       notOk},
      {"achievement list", [](RestClients& c, Answer& a) { c.games.loadAchievements(a.listed()); }, notOk},
      {"top scores", [](RestClients& c, Answer& a) { c.games.loadTopScores("leaderboard_total_score", a.ranked()); },
       notOk},
  };
}

TEST(NetworkFaultTest, EveryCallFailsInTimeAndOnlyThroughTheQueue) {
  struct Case {
    const char* name;
    Mode mode;
    size_t ops;  // how many of the operations: the silent server costs a timeout each
  } cases[] = {
      {"down", Mode::Down, 8},        {"not HTTP", Mode::NotHttp, 8},
      {"not JSON", Mode::NotJson, 8}, {"JSON without the fields", Mode::EmptyJson, 8},
      {"silent", Mode::Silent, 2},
  };
  for (const auto& k : cases) {
    BadServer server(k.mode);
    TempDir dir;
    // A kept sign-in, so the silent sign-in and the score load go to the network too.
    ASSERT_TRUE(dl::TokenFile(dir.at("token")).write("kept-token"));
    RestClients clients(server.url(), dir.at("token"), kShort);
    const auto ops = operations();
    for (size_t i = 0; i < k.ops; ++i) {
      SCOPED_TRACE(std::string(k.name) + ": " + ops[i].name);
      Answer a;
      const auto began = Clock::now();
      ops[i].start(clients, a);
      EXPECT_EQ(a.calls, 0);
      ASSERT_TRUE(clients.await(a, 3000));
      EXPECT_TRUE(ops[i].failed(a));
      EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(2000));
      EXPECT_FALSE(clients.games.isAuthenticated());
    }
  }
}

// With the game's own timeouts, a request to a server that never answers is cut short at the end.
TEST(NetworkFaultTest, StoppingCutsATransferShortAndDropsItsAnswer) {
  BadServer server(Mode::Silent);
  dl::MainThreadQueue queue;
  dl::HttpClient http(queue);
  int answers = 0;
  for (int i = 0; i < 3; ++i)
    http.send(dl::HttpRequest{"GET", server.url() + "/x.json", "", {}}, [&](auto&) { ++answers; });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto began = Clock::now();
  http.stop();
  EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(1500));
  queue.drain();
  EXPECT_EQ(answers, 0);
  // Asked after the end, it answers at once with a failure, still through the queue.
  dl::HttpResponse late{200, "", ""};
  http.send(dl::HttpRequest{"GET", server.url(), "", {}}, [&](const dl::HttpResponse& r) { late = r; });
  EXPECT_EQ(late.status, 200);
  queue.drain();
  EXPECT_EQ(late.status, 0);
}

// A server that never answers cannot gather requests: beyond the few that may wait, a send fails
// at once, and each that waits fails by its deadline, however long the line ahead of it.
TEST(NetworkFaultTest, ASilentServerGathersAFewRequestsEachFailingByItsDeadline) {
  BadServer server(Mode::Silent);
  dl::MainThreadQueue queue;
  dl::HttpTimeouts timeouts;
  timeouts.connectMs = 200;
  timeouts.totalMs = 400;
  timeouts.deadlineMs = 900;
  timeouts.maxWaiting = 4;
  dl::HttpClient http(queue, timeouts);
  std::vector<dl::HttpResponse> answers;
  const auto began = Clock::now();
  for (int i = 0; i < 40; ++i)
    http.send(dl::HttpRequest{"PUT", server.url() + "/x.json", "1", {}},
              [&](const dl::HttpResponse& r) { answers.push_back(r); });
  queue.drain();
  int refused = 0;
  for (const auto& r : answers) refused += r.error == "too many requests wait for the cloud server";
  EXPECT_GE(refused, 35) << "at most one on its way and four waiting";
  while (answers.size() < 40 && Clock::now() - began < std::chrono::seconds(10)) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(answers.size(), 40u);
  for (const auto& r : answers) EXPECT_EQ(r.status, 0);
  // Five in a line of 400 ms transfers would take two seconds; the deadline ends the line sooner.
  EXPECT_LT(Clock::now() - began, std::chrono::milliseconds(1800));
  EXPECT_EQ(dl::HttpClient::outstanding(), 0);
}

}  // namespace
