#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "server/tests/CloudFixture.h"
#include "server/tests/Peer.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* kAnnouncement = "GET /server_1/on_msg.json HTTP/1.1\r\nHost: cloud\r\n\r\n";

// A bare server with one route, for the limits on connections alone.
class PingServer {
 public:
  explicit PingServer(const HttpServer::Settings& settings) : server_(settings) {
    server_.Get("/ping", [](const HttpRequest&, HttpResponse& res) { res.setContent("pong", "text/plain"); });
    port_ = server_.listen("127.0.0.1", 0);
    thread_ = std::thread([this] { server_.run(); });
  }
  ~PingServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

  // A request on `peer`: its status, or -1 when the connection is shut out.
  int ping(Peer& peer) { return peer.send("GET /ping HTTP/1.1\r\n\r\n") ? peer.response(2s) : -1; }

 private:
  HttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

struct SlowClientsTest : CloudFixture {
  // Before SetUp: the server sizes its cap on connections from the limit.
  SlowClientsTest() { Peer::raiseFileLimit(); }
};

TEST_F(SlowClientsTest, TricklingAndSilentCrowdsLeaveOthersAnswered) {
  ASSERT_GE(Peer::raiseFileLimit(), 1000u) << "the test holds both ends of 400 connections";
  std::vector<std::unique_ptr<Peer>> trickling, silent;
  for (int i = 0; i < 200; ++i) {
    // Twenty to an address, under the cap per address.
    const std::string host = std::to_string(1 + i / 20);
    trickling.push_back(std::make_unique<Peer>(port(), "127.0.1." + host));
    silent.push_back(std::make_unique<Peer>(port(), "127.0.2." + host));
    ASSERT_TRUE(trickling.back()->connected() && silent.back()->connected()) << i;
    ASSERT_TRUE(trickling.back()->send("GET /server_1/on_msg.json HTTP/1.1\r\n"));
  }
  double worst = 0;
  for (int line = 0; line < 3; ++line) {
    for (auto& peer : trickling) peer->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call("GET", node("server_1/on_msg")).status, 200);
    worst = std::max(worst, secondsSince(start));
    std::this_thread::sleep_for(1s);
  }
  std::printf("the slowest of 3 requests beside 200 trickling and 200 silent connections: %.3f s\n", worst);
  EXPECT_LT(worst, 2.0);
  // Slow is not refused: each trickled request, once whole within its deadline, is answered.
  for (auto& peer : trickling) ASSERT_TRUE(peer->send("\r\n"));
  int answered = 0;
  for (auto& peer : trickling) answered += peer->response(5s) == 200;
  EXPECT_EQ(answered, 200);
}

struct DeadlineTest : CloudFixture {
  DeadlineTest() {
    serverSettings.requestDeadline = 1s;
    serverSettings.idleTimeout = 1s;
  }
};

TEST_F(DeadlineTest, ARequestHasItsWholeDeadlineAndAnIdleConnectionItsTimeout) {
  const struct {
    const char* what;
    std::string first;
    std::string trickle;  // sent every 100 ms, so that no wait for one byte ever runs out
  } cases[] = {
      {"a head that never ends", "GET /server_1/on_msg.json HTTP/1.1\r\nX-Slow: ", "a"},
      {"a body that never ends", "PUT /server_1/on_msg.json HTTP/1.1\r\nContent-Length: 1000\r\n\r\n\"", "a"},
      {"a connection that sends nothing", "", ""},
      {"a kept-alive connection after its answer", kAnnouncement, ""},
  };
  for (const auto& c : cases) {
    Peer peer(port());
    ASSERT_TRUE(peer.connected());
    const auto start = std::chrono::steady_clock::now();
    peer.send(c.first);
    bool closed = false;
    while (!closed && secondsSince(start) < 5) {
      closed = peer.closedWithin(100ms);
      if (!c.trickle.empty()) peer.send(c.trickle);
    }
    const double after = secondsSince(start);
    std::printf("%s: closed after %.2f s\n", c.what, after);
    EXPECT_TRUE(closed) << c.what;
    EXPECT_GE(after, 0.8) << c.what;
  }
}

TEST(ConnectionLimitsTest, OneAddressOrACrowdCannotTakeEverySocket) {
  Peer::raiseFileLimit();
  // `count` connections taking turns among `addresses` addresses 127.0.NET.1, 127.0.NET.2, ...
  auto crowdOf = [](std::size_t count, std::size_t addresses, int net) {
    std::vector<std::string> crowd;
    for (std::size_t i = 0; i < count; ++i)
      crowd.push_back("127.0." + std::to_string(net) + "." + std::to_string(1 + i % addresses));
    return crowd;
  };
  const struct {
    const char* what;
    std::size_t perAddress, total;
    std::vector<std::string> crowd;  // the addresses of the connections that fill the limit
    std::string shutOut;             // one more from here is closed at once
    std::string stillAdmitted;       // while one from here is served ("" for none)
    std::vector<std::string> proxies = {};
  } cases[] = {
      {"per address", 32, 10'000, crowdOf(32, 1, 4), "127.0.4.1", "127.0.4.2"},
      {"in all", 32, 40, crowdOf(40, 4, 5), "127.0.6.1", ""},
      // A reverse proxy speaks for many clients: only the cap in all holds it.
      {"a trusted proxy", 4, 40, crowdOf(40, 1, 7), "127.0.7.1", "", {"127.0.7.1"}},
  };
  for (const auto& c : cases) {
    HttpServer::Settings settings;
    settings.connectionsPerAddress = c.perAddress;
    settings.connections = c.total;
    settings.trustedProxies = c.proxies;
    PingServer server(settings);
    std::vector<std::unique_ptr<Peer>> crowd;
    for (const auto& from : c.crowd) {
      crowd.push_back(std::make_unique<Peer>(server.port(), from));
      ASSERT_EQ(server.ping(*crowd.back()), 200) << c.what << ": connection " << crowd.size() << " from " << from;
    }
    Peer extra(server.port(), c.shutOut);
    EXPECT_EQ(server.ping(extra), -1) << c.what;
    EXPECT_TRUE(extra.closedWithin(2s)) << c.what;
    if (!c.stillAdmitted.empty()) {
      Peer other(server.port(), c.stillAdmitted);
      EXPECT_EQ(server.ping(other), 200) << c.what;
    }
    // A connection that goes frees its place.
    crowd.pop_back();
    int again = -1;
    for (int attempt = 0; attempt < 30 && again != 200; ++attempt) {
      std::this_thread::sleep_for(100ms);
      Peer late(server.port(), c.shutOut);
      again = server.ping(late);
    }
    EXPECT_EQ(again, 200) << c.what;
  }
}

using KeepAliveTest = CloudFixture;

TEST_F(KeepAliveTest, OneConnectionCarriesManyRequestsWithoutStalls) {
  Peer peer(port());
  ASSERT_TRUE(peer.connected());
  const auto start = std::chrono::steady_clock::now();
  int answered = 0;
  for (int i = 0; i < 200; ++i) answered += peer.send(kAnnouncement) && peer.response(5s) == 200;
  const double took = secondsSince(start);
  std::printf("200 requests on one kept-alive connection: %.3f s\n", took);
  EXPECT_EQ(answered, 200);
  EXPECT_LT(took, 2.0) << "a reply held back for the peer's acknowledgement costs 40 ms";

  // A client that asks before sending its body is told to go on, on the same connection.
  ASSERT_TRUE(
      peer.send("PUT /server_1/on_msg.json HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n"
                "Content-Type: application/json\r\n\r\n"));
  EXPECT_EQ(peer.response(2s), 100);
  ASSERT_TRUE(peer.send("\"hi\""));
  std::string body;
  EXPECT_EQ(peer.response(2s, &body), 401) << "the body was read and the write refused";
  EXPECT_EQ(json::parse(body, nullptr, false)["error"]["code"], 401);
}

using AddressTest = CloudFixture;

TEST_F(AddressTest, PathsAndQueriesThatDoNotDecodeAreRefused) {
  const struct {
    const char* what;
    std::string target;
    int status;
  } cases[] = {
      {"an overlong slash", "/%C0%AF.json", 400},
      {"a surrogate", "/server_1/%ED%A0%80.json", 400},
      {"a byte that starts nothing", "/%FF.json", 400},
      {"a sequence cut short", "/server_1/%E2%82.json", 400},
      {"a raw byte outside UTF-8", "/server_1/\xFF.json", 400},
      {"an escape that is not hexadecimal", "/server_1/%zz.json", 400},
      {"an escape cut short", "/server_1/on_msg%4.json", 400},
      {"a % at the end", "/server_1/on_msg.json%", 400},
      {"a query escape that does not decode", "/server_1/on_msg.json?auth=%G1", 400},
      {"a query that is not UTF-8", "/server_1/on_msg.json?auth=%FE", 400},
      {"an escape that decodes", "/server_1/on%5Fmsg.json", 200},
      {"UTF-8 that decodes", "/server_1/on_msg/%E2%82%AC.json", 200},
  };
  for (const auto& c : cases) {
    Peer peer(port());
    ASSERT_TRUE(peer.send("GET " + c.target + " HTTP/1.1\r\nHost: cloud\r\n\r\n"));
    std::string body;
    EXPECT_EQ(peer.response(5s, &body), c.status) << c.what;
    const json answer = json::parse(body, nullptr, false);
    if (c.status >= 400) {
      EXPECT_EQ(answer["error"]["code"], c.status) << c.what << ": " << body;
    }
  }
}
