/*
 * Hands addresses to dl::openUrl and checks which ones reach an outside program, in what form, and
 * what is logged otherwise. DUSTLINE_BROWSER names that program; here it is a script that leaves
 * its arguments in a file, which the tests poll for because the script runs in a process of its
 * own. The variable, the log sink and the recorder belong to the whole process, so the fixture
 * resets them after each test.
 */
#include "platform/net/Browser.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_log;
void captureLog(const std::string& line) { g_log.push_back(line); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Children of this process that have exited but were never waited for.
int zombieChildren() {
  int zombies = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path().string() + "/stat");
    // The command name stands in brackets and may hold spaces or brackets itself, so parsing
    // starts after the last one: "42 (a) b) Z 7" leaves " Z 7", state and parent.
    const size_t close = stat.rfind(')');
    // A process may vanish between the listing and the read; its text is then empty and it is
    // skipped.
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (state == 'Z' && parent == getpid()) ++zombies;
  }
  return zombies;
}

// Polls every 10 ms, 500 times at most, so it gives up after about five seconds.
template <class Pred>
bool waitFor(Pred pred) {
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The opener is a script that writes its argument count and first argument to a file.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dustline-browser-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    out_ = dir_ + "/args";
    const std::string script = dir_ + "/opener";
    // The script writes to a .tmp file and renames it, so out_ appears only when complete and a
    // waiting test cannot read half of it.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << out_ << ".tmp'\nmv '" << out_
                          << ".tmp' '" << out_ << "'\n";
    // A file made by ofstream is not executable, and the opener has to be.
    fs::permissions(script, fs::perms::owner_all);
    setenv("DUSTLINE_BROWSER", script.c_str(), 1);
    g_log.clear();
    dl::setLogSink(captureLog);
  }
  void TearDown() override {
    dl::setOpenUrlRecorder({});
    dl::setLogSink(nullptr);
    unsetenv("DUSTLINE_BROWSER");
    fs::remove_all(dir_);
  }
  std::string dir_;
  std::string out_;
};

TEST_F(BrowserTest, AddressReachesTheOpenerAsOneUnchangedArgument) {
  // Quotes, `;`, `$()`, backticks, `|` and `$HOME` would be altered by a shell on the way. The
  // last address also shows that the scheme may be in capitals.
  const std::vector<std::string> urls = {
      "https://example.com/",
      "https://example.com/s?q=a'b\"c;rm%20-rf%20~&x=$(touch%20pwned)`id`|cat>y*?",
      "HTTP://example.com/%0a\\$HOME",
  };
  for (const std::string& url : urls) {
    // Without this the wait below would be satisfied by the previous address's file.
    fs::remove(out_);
    ASSERT_TRUE(dl::openUrl(url)) << url;
    ASSERT_TRUE(waitFor([&] { return fs::exists(out_); })) << "opener never ran for " << url;
    EXPECT_EQ(readFile(out_), "1\n" + url);
  }
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  // out_ appears shortly before the script exits, so the reaping may come a little later and is
  // polled for.
  EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; })) << "an opener was never reaped";
  EXPECT_TRUE(g_log.empty());
}

TEST_F(BrowserTest, AnythingButPlainHttpAddressesIsRefused) {
  std::vector<std::string> recorded;
  // An address accepted by mistake would land here instead of starting the opener.
  dl::setOpenUrlRecorder([&](const std::string& url) { recorded.push_back(url); });
  // The address with a zero byte gives its length, 24, because a plain literal would end at that
  // byte, after 20 characters.
  const std::vector<std::string> refused = {
      "",
      "http://",
      "example.com",
      "ftp://example.com/file",
      "file:///etc/passwd",
      "javascript:alert(1)",
      " https://example.com",
      "https://example.com/a b",
      "https://example.com/\ttab",
      "https://example.com/\nSet-Cookie:x",
      std::string("https://example.com/\0nul", 24),
      "https://example.com/\x7f",
      "-https://example.com",
  };
  for (const std::string& url : refused) EXPECT_FALSE(dl::openUrl(url)) << url;
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(g_log.size(), refused.size());
  // The refused address with a line break in it must not split its log line in two.
  for (const std::string& line : g_log) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(BrowserTest, RecorderTakesTheAddressInsteadOfTheBrowser) {
  std::vector<std::string> recorded;
  dl::setOpenUrlRecorder([&](const std::string& url) { recorded.push_back(url); });
  EXPECT_TRUE(dl::openUrl("https://example.com/rate"));
  EXPECT_EQ(recorded, std::vector<std::string>{"https://example.com/rate"});
  // An empty function removes the recorder, so the next address goes to the opener again.
  dl::setOpenUrlRecorder({});
  EXPECT_TRUE(dl::openUrl("https://example.com/after"));
  ASSERT_TRUE(waitFor([&] { return fs::exists(out_); }));
  EXPECT_EQ(readFile(out_), "1\nhttps://example.com/after") << "only the address after the recorder was cleared";
}

TEST_F(BrowserTest, OpenerThatCannotStartIsReportedNotFatal) {
  const std::string plain = dir_ + "/not-a-program";
  std::ofstream(plain) << "#!/bin/sh\n";
  // Three ways to fail: a path that does not exist, a bare name that no program has, and a file
  // without execute permission. openUrl must know of the failure before it returns.
  for (const std::string& opener : {dir_ + "/no-such-opener", std::string("dustline-no-such-opener"), plain}) {
    g_log.clear();
    setenv("DUSTLINE_BROWSER", opener.c_str(), 1);
    EXPECT_FALSE(dl::openUrl("https://example.com/")) << opener;
    EXPECT_EQ(g_log.size(), 1u) << opener;
  }
}

}  // namespace
