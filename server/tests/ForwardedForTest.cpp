#include <gtest/gtest.h>

#include "server/ForwardedFor.h"

// Only a trusted proxy's own entry, the last, names the client; anything else leaves the peer.
TEST(ForwardedFor, TheTrustedProxysLastEntryNamesTheClient) {
  const std::vector<std::string> proxies = {"127.0.0.1", "2001:db8::5"};
  const struct {
    const char* peer;
    const char* header;
    const char* client;
  } cases[] = {
      {"127.0.0.1", "203.0.113.7", "203.0.113.7"},
      {"127.0.0.1", "198.51.100.1, 203.0.113.7", "203.0.113.7"},  // the client's own claim comes first
      {"127.0.0.1", " 203.0.113.7 ", "203.0.113.7"},
      {"127.0.0.1", "2001:DB8::1", "2001:db8::1"},
      {"127.0.0.1", "::ffff:203.0.113.7", "203.0.113.7"},
      {"::ffff:127.0.0.1", "203.0.113.7", "203.0.113.7"},  // a dual-stack listener's spelling
      {"2001:db8::5", "203.0.113.7", "203.0.113.7"},
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.7, unknown", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.7:4711", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.7,", "127.0.0.1"},
      {"127.0.0.2", "203.0.113.7", "127.0.0.2"},  // not a proxy: a client cannot choose its address
      {"198.51.100.9", "127.0.0.1", "198.51.100.9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ForwardedFor::client(c.peer, c.header, proxies), c.client) << c.peer << " " << c.header;
  EXPECT_EQ(ForwardedFor::client("127.0.0.1", "203.0.113.7", {}), "127.0.0.1");
  EXPECT_EQ(ForwardedFor::address("::FFFF:10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(ForwardedFor::address("proxy.example"), std::nullopt);
}
