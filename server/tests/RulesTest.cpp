#include <gtest/gtest.h>

#include "server/Rules.h"
#include "server/tests/CloudFixture.h"

using nlohmann::json;
using Access = Rules::Access;

// Status 0 means allowed, 401 that nobody is signed in and 403 that the signed-in user may not do
// this. A user's own record is found by the e-mail address with its dots turned into underscores,
// compared case-sensitively, and access extends to the paths below it.
TEST(Rules, OwnRecordOnlyAndThePublicAnnouncement) {
  const User ann{"uid-ann", "ann.lee@dust.example", "Ann"};
  const struct {
    const User* user;
    const char* path;
    Access access;
    int status;
  } cases[] = {
      {&ann, "server_1/users/ann_lee@dust_example", Access::Write, 0},
      {&ann, "server_1/users/ann_lee@dust_example/mis/3", Access::Read, 0},
      {&ann, "server_1/users/ANN_LEE@dust_example", Access::Read, 403},
      {&ann, "server_1/users/bob@dust_example", Access::Read, 403},
      {&ann, "server_1/users", Access::Read, 403},
      {&ann, "server_1", Access::Read, 403},
      {&ann, "", Access::Read, 403},
      {&ann, "server_2/users/ann_lee@dust_example", Access::Write, 403},
      {&ann, "server_1/on_msg", Access::Read, 0},
      {&ann, "server_1/on_msg", Access::Write, 403},
      {nullptr, "server_1/on_msg", Access::Read, 0},
      {nullptr, "server_1/on_msg", Access::Write, 401},
      {nullptr, "server_1/users/ann_lee@dust_example", Access::Read, 401},
      {nullptr, "", Access::Read, 401},
  };
  // value() throws for a path that does not parse, so the table can hold only well-formed paths.
  for (const auto& c : cases)
    EXPECT_EQ(Rules::check(c.user, JsonTree::parsePath(c.path).value(), c.access), c.status)
        << (c.user ? "signed in: " : "anonymous: ") << c.path;
  EXPECT_EQ(Rules::userKey("a.b.c@d.e"), "a_b_c@d_e");
}

using TreeOverHttp = CloudOnEveryBackend;

TEST_P(TreeOverHttp, TokensDecideWhoReadsAndWritesWhat) {
  const std::string ann = signUp("ann.lee@dust.example")["idToken"];
  const std::string bob = signUp("bob@dust.example")["idToken"];
  const std::string annRecord = "server_1/users/ann_lee@dust_example";
  ASSERT_EQ(call("PUT", node(annRecord, ann), R"({"coins": "40", "mis": {"1": "3", "2": "2"}})").status, 200);
  EXPECT_EQ(call("GET", node(annRecord + "/mis", ann)).body, json::parse(R"([null, "3", "2"])"));
  EXPECT_EQ(call("GET", node("server_1/users/nobody@dust_example", ann)).status, 403);
  EXPECT_EQ(call("GET", node("server_1/users/bob@dust_example", bob)).body, nullptr) << "nothing yet reads null";

  const struct {
    const char* method;
    std::string path;
    std::string token;
    int status;
  } cases[] = {
      {"GET", annRecord, bob, 403},
      {"PUT", annRecord + "/coins", bob, 403},
      {"PATCH", annRecord, bob, 403},
      {"DELETE", annRecord, bob, 403},
      {"GET", annRecord, "", 401},
      {"GET", annRecord, "made-up", 401},
      {"GET", "server_1/users", ann, 403},
      {"GET", "", ann, 403},
      {"DELETE", "", ann, 403},
      {"PUT", "server_1/on_msg", ann, 403},
      {"GET", "server_1/on_msg", "", 200},
      {"GET", "server_1/on_msg", bob, 200},
      {"GET", "server_1/on_msg", "made-up", 401},
      {"GET", "server_1/users/a.b", ann, 400},
  };
  for (const auto& c : cases) {
    const Answer a = call(c.method, node(c.path, c.token), R"({"coins": "999999"})");
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.path;
    if (c.status >= 400) {
      EXPECT_EQ(a.body["error"]["code"], c.status) << c.method << " " << c.path;
    }
  }
  EXPECT_EQ(call("GET", node(annRecord + "/coins", ann)).body, "40");
  EXPECT_EQ(call("DELETE", node(annRecord, ann)).body, nullptr);
  EXPECT_EQ(call("GET", node(annRecord, ann)).body, nullptr);
}

TEST_P(TreeOverHttp, BodySizeDepthAndRecordSize) {
  const std::string token = signUp("big@dust.example")["idToken"];
  const std::string record = "server_1/users/big@dust_example";
  auto text = [](std::size_t bytes) { return "\"" + std::string(bytes - 2, 'x') + "\""; };
  auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
  const struct {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    int status;
  } cases[] = {
      {"a body of 64 KiB", "PUT", record + "/a", text(64 * 1024), 200},
      {"a body one byte over 64 KiB", "PUT", record + "/b", text(64 * 1024 + 1), 413},
      {"32 levels with the path", "PUT", record + "/n", nested(28), 200},
      {"a body 33 deep is refused before parsing", "PUT", record + "/c", nested(33), 400},
      {"not JSON", "PUT", record + "/c", "{coins", 400},
      {"filling the record", "PATCH", record, R"({"d": )" + text(60 * 1024) + "}", 200},
      {"and more", "PATCH", record, R"({"e": )" + text(60 * 1024) + "}", 200},
      {"up to 244 KiB", "PATCH", record, R"({"f": )" + text(60 * 1024) + "}", 200},
      {"one write beyond 256 KiB", "PUT", record + "/g", text(60 * 1024), 413},
  };
  for (const auto& c : cases) {
    const Answer a = call(c.method, node(c.path, token), c.body);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump().substr(0, 200);
  }
  const Answer after = call("GET", node(record, token));
  EXPECT_FALSE(after.body.contains("g")) << "the refused write left nothing";
  EXPECT_TRUE(after.body.contains("f"));
  EXPECT_EQ(call("DELETE", node(record + "/f", token)).status, 200);
  EXPECT_EQ(call("PUT", node(record + "/g", token), text(60 * 1024)).status, 200) << "room again";
}

INSTANTIATE_TEST_SUITE_P(, TreeOverHttp, kEveryBackend, backendName);
