#include <gtest/gtest.h>

#include <filesystem>

#include "server/JsonTree.h"
#include "server/tests/CloudFixture.h"

using nlohmann::json;

namespace {

struct Op {
  const char* method;  // PUT, PATCH or DELETE
  const char* path;
  json value;
};

struct TreeCase {
  const char* what;
  std::vector<Op> ops;
  const char* path;  // read after the ops
  json expected;
};

class JsonTreeTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() / ("dustline-tree-" + std::to_string(::getpid()) + ".db");
    clean();
    std::string where = file_.string();
    if (GetParam() == Backend::Postgres) {
      pg_ = std::make_unique<PgScratch>();
      if (pg_->url().empty() && pg_->error().empty()) GTEST_SKIP() << "no DUSTLINE_PG_URL";
      ASSERT_FALSE(pg_->url().empty()) << pg_->error();
      where = pg_->url();
    }
    db_ = std::make_unique<Database>(where);
    tree_ = std::make_unique<JsonTree>(*db_);
  }
  void TearDown() override {
    tree_.reset();
    db_.reset();
    pg_.reset();
    clean();
  }
  void clean() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix);
  }
  JsonTree::Path path(const char* text) { return *JsonTree::parsePath(text); }
  void apply(const Op& op) {
    if (std::string(op.method) == "PUT") tree_->put(path(op.path), op.value);
    else if (std::string(op.method) == "PATCH") tree_->patch(path(op.path), op.value);
    else tree_->remove(path(op.path));
  }

  std::filesystem::path file_;
  std::unique_ptr<PgScratch> pg_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<JsonTree> tree_;
};

}  // namespace

TEST_P(JsonTreeTest, WritesAndReadsAsHostedTreesDo) {
  const json record = {{"coins", "120"}, {"prog", "3"}, {"items", {{"BORS", "1"}, {"GUN PAD", "1"}}}};
  const TreeCase cases[] = {
      {"nothing there reads null", {}, "u/a", nullptr},
      {"PUT then GET", {{"PUT", "u/a", record}}, "u/a", record},
      {"a child by its own path", {{"PUT", "u/a", record}}, "u/a/items/GUN PAD", "1"},
      {"PUT replaces the whole node",
       {{"PUT", "u/a", record}, {"PUT", "u/a", {{"coins", "5"}}}},
       "u/a",
       {{"coins", "5"}}},
      {"PATCH sets only the named children",
       {{"PUT", "u/a", record}, {"PATCH", "u/a", {{"coins", "7"}, {"name", "Ann"}}}},
       "u/a",
       {{"coins", "7"}, {"prog", "3"}, {"name", "Ann"}, {"items", {{"BORS", "1"}, {"GUN PAD", "1"}}}}},
      {"PATCH replaces a named map whole",
       {{"PUT", "u/a", record}, {"PATCH", "u/a", {{"items", {{"ZAT", "1"}}}}}},
       "u/a/items",
       {{"ZAT", "1"}}},
      {"PATCH keys may be paths",
       {{"PUT", "u/a", record}, {"PATCH", "u/a", {{"items/ZAT", "1"}}}},
       "u/a/items",
       {{"BORS", "1"}, {"GUN PAD", "1"}, {"ZAT", "1"}}},
      {"a null child in PATCH removes it",
       {{"PUT", "u/a", record}, {"PATCH", "u/a", {{"items", nullptr}}}},
       "u/a",
       {{"coins", "120"}, {"prog", "3"}}},
      {"DELETE removes the subtree", {{"PUT", "u/a", record}, {"DELETE", "u/a/items", nullptr}}, "u/a/items", nullptr},
      {"DELETE leaves siblings",
       {{"PUT", "u/a", record}, {"PUT", "u/b", "x"}, {"DELETE", "u/a", nullptr}},
       "u",
       {{"b", "x"}}},
      {"removing the last child removes the parent",
       {{"PUT", "u/a/x", "1"}, {"DELETE", "u/a/x", nullptr}},
       "u",
       nullptr},
      {"an empty object stores nothing", {{"PUT", "u/a", json::object()}}, "u/a", nullptr},
      {"writing below a leaf replaces it", {{"PUT", "u/a", "leaf"}, {"PUT", "u/a/b", "1"}}, "u/a", {{"b", "1"}}},
      {"a sibling whose name extends the key stays apart",
       {{"PUT", "u/a", "1"}, {"PUT", "u/ab", "2"}, {"DELETE", "u/a", nullptr}},
       "u",
       {{"ab", "2"}}},
      {"numbers and booleans keep their type",
       {{"PUT", "u/a", {{"n", 12}, {"f", 1.5}, {"t", true}}}},
       "u/a",
       {{"n", 12}, {"f", 1.5}, {"t", true}}},
      {"consecutive small integer keys read as an array with null holes",
       {{"PUT", "u/mis", {{"1", "3"}, {"2", "2"}, {"4", "1"}}}},
       "u/mis",
       json::parse(R"([null, "3", "2", null, "1"])")},
      {"arrays inside a record too",
       {{"PATCH", "u/a", {{"mis/1", "3"}, {"mis/2", "1"}}}},
       "u/a",
       json::parse(R"({"mis": [null, "3", "1"]})")},
      {"half the slots or fewer stay an object", {{"PUT", "u/mis", {{"1", "3"}}}}, "u/mis", {{"1", "3"}}},
      {"a key with a leading zero stays an object",
       {{"PUT", "u/mis", {{"01", "3"}, {"2", "1"}}}},
       "u/mis",
       {{"01", "3"}, {"2", "1"}}},
      {"an array is stored by index and read back as one",
       {{"PUT", "u/l", json::parse(R"(["a", null, "c"])")}},
       "u/l/2",
       "c"},
  };
  for (const auto& c : cases) {
    tree_->remove({});
    for (const auto& op : c.ops) apply(op);
    EXPECT_EQ(tree_->get(path(c.path)), c.expected) << c.what;
  }
}

TEST_P(JsonTreeTest, RefusedWritesLeaveNothingBehind) {
  tree_->put(path("server_1/users/k"), {{"coins", "1"}});
  json deep = "x";
  for (int i = 0; i < 30; ++i) deep = {{"d", deep}};
  const struct {
    const char* what;
    Op op;
    int status;
  } cases[] = {
      {"a key with a dot", {"PUT", "server_1/users/k", {{"coins", "2"}, {"a.b", "1"}}}, 400},
      {"a key with a slash inside a value", {"PUT", "server_1/users/k", {{"coins", "2"}, {"a/b", "1"}}}, 400},
      {"deeper than 32 levels with the path", {"PUT", "server_1/users/k", {{"coins", "2"}, {"d", deep}}}, 400},
      {"a PATCH that is not an object", {"PATCH", "server_1/users/k", "2"}, 400},
      {"a record beyond 256 KiB",
       {"PATCH", "server_1/users/k", {{"coins", "2"}, {"big", std::string(256 * 1024, 'x')}}},
       413},
  };
  for (const auto& c : cases) {
    try {
      apply(c.op);
      ADD_FAILURE() << c.what << " was stored";
    } catch (const JsonTree::Refusal& e) {
      EXPECT_EQ(e.status, c.status) << c.what;
    }
    EXPECT_EQ(tree_->get(path("server_1/users/k")), json({{"coins", "1"}})) << c.what;
  }
  // Just inside the limits.
  json inside = "x";
  for (int i = 0; i < 28; ++i) inside = {{"d", inside}};
  EXPECT_NO_THROW(tree_->put(path("server_1/users/k/d"), inside));
  EXPECT_NO_THROW(tree_->put(path("server_1/users/k/d"), std::string(250 * 1024, 'x')));
}

// Leading, trailing and doubled slashes add no empty keys, and empty text is the root path rather
// than a refusal. A forbidden or control character in a key gives nullopt.
TEST(JsonTreePath, KeysAndDepth) {
  const struct {
    const char* text;
    std::optional<JsonTree::Path> path;
  } paths[] = {
      {"", JsonTree::Path{}},
      {"/", JsonTree::Path{}},
      {"server_1/users/a@b_com", JsonTree::Path{"server_1", "users", "a@b_com"}},
      {"/a//b/", JsonTree::Path{"a", "b"}},
      {"a/GUN PAD", JsonTree::Path{"a", "GUN PAD"}},
      {"a/b.c", std::nullopt},
      {"a/$b", std::nullopt},
      {"a/[0]", std::nullopt},
      {"a/#", std::nullopt},
      {"a/b\x01", std::nullopt},
      {"a/b\x7f", std::nullopt},
  };
  for (const auto& p : paths) EXPECT_EQ(JsonTree::parsePath(p.text), p.path) << p.text;

  // Depth is counted on the raw text: brackets inside a string do not count, an escaped quote does
  // not end the string, and the text need not be valid JSON, as the last row shows with its
  // unmatched brackets.
  const struct {
    std::string text;
    bool within;
  } depths[] = {
      {std::string(32, '[') + std::string(32, ']'), true},
      {std::string(33, '[') + std::string(33, ']'), false},
      {"[[[\"[[[[[[[[\"]]]", true},
      {"{\"a\\\"[[[[\":1}", true},
      {"]]]]" + std::string(32, '['), true},
  };
  for (const auto& d : depths) EXPECT_EQ(JsonTree::depthWithin(d.text, 32), d.within) << d.text;
}

INSTANTIATE_TEST_SUITE_P(, JsonTreeTest, kEveryBackend, backendName);
