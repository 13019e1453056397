/*
 * Feeds command lines to CloudOptions::parse as argc and argv and checks the result: options on
 * success, or no value and a reason in the error string. One test runs a table of lines through a
 * single loop, the other checks what is kept of the words after admin.
 */
#include <gtest/gtest.h>

#include "server/CloudOptions.h"

TEST(CloudOptions, FlagsAndTheLoopbackRule) {
  // In refused rows host and port are fillers that are not compared.
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {{}, true, "127.0.0.1", 8642},
      {{"--listen", "127.0.0.1:0"}, true, "127.0.0.1", 0},
      {{"--listen", "localhost:9000"}, true, "localhost", 9000},
      {{"--listen", "[::1]:9000"}, true, "::1", 9000},
      {{"--listen", "0.0.0.0:9000"}, false, "", 0},
      {{"--listen", "192.0.2.7:9000"}, false, "", 0},
      {{"--listen", "0.0.0.0:9000", "--tls-cert", "c.pem", "--tls-key", "k.pem"}, true, "0.0.0.0", 9000},
      {{"--tls-cert", "c.pem"}, false, "", 0},
      {{"--listen", "127.0.0.1:70000"}, false, "", 0},
      {{"--listen", "127.0.0.1:"}, false, "", 0},
      {{"--listen", "127.0.0.1:80x"}, false, "", 0},
      {{"--listen"}, false, "", 0},
      {{"--db"}, false, "", 0},
      {{"--bogus"}, false, "", 0},
      {{"--db", "postgresql://cloud@db.example/dustline", "--token-secret-file", "s"}, true, "127.0.0.1", 8642},
      {{"--token-secret-file"}, false, "", 0},
      {{"--token-secret-file", ""}, false, "", 0},
      {{"migrate"}, true, "127.0.0.1", 8642},
      {{"--listen", "0.0.0.0:9000", "migrate"}, true, "0.0.0.0", 9000},  // migrate listens nowhere
      {{"migrate", "admin", "set-message", "x"}, false, "", 0},
      {{"--trusted-proxy", "127.0.0.1", "--trusted-proxy", "::1"}, true, "127.0.0.1", 8642},
      {{"--trusted-proxy", "proxy.example"}, false, "", 0},
      {{"--trusted-proxy"}, false, "", 0},
      {{"--allow-origin", "https://play.example", "--allow-origin", "http://127.0.0.1:8080"}, true, "127.0.0.1", 8642},
      {{"--allow-origin", "*"}, false, "", 0},
      {{"--allow-origin", "https://play.example/"}, false, "", 0},
      {{"--allow-origin"}, false, "", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"dustline-cloud"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    argv.reserve(words.size());
    // argv points into the strings of words, so words must not change until parse has returned.
    for (auto& w : words) argv.push_back(w.data());
    std::string error;
    const auto o = CloudOptions::parse(static_cast<int>(argv.size()), argv.data(), error);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    ASSERT_EQ(o.has_value(), c.ok) << line << error;
    if (o) {
      EXPECT_EQ(o->host, c.host) << line;
      EXPECT_EQ(o->port, c.port) << line;
    } else {
      // error is new for each row, so an earlier row's text cannot satisfy this.
      EXPECT_FALSE(error.empty()) << line;
    }
  }
}

// The last word begins with --listen yet must stay plain text, while --db before admin still
// counts as a flag.
TEST(CloudOptions, AdminTakesTheRestOfTheLine) {
  std::vector<std::string> words = {"dustline-cloud", "--db", "x.db", "admin", "set-message", "--listen is text here"};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (auto& w : words) argv.push_back(w.data());
  std::string error;
  const auto o = CloudOptions::parse(static_cast<int>(argv.size()), argv.data(), error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->db, "x.db");
  EXPECT_EQ(o->admin, (std::vector<std::string>{"set-message", "--listen is text here"}));
}
