#pragma once
// The REST clients on a queue of their own, and a way to wait for their answers in a test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RestAuthService.h"
#include "platform/net/RestCloudDatabase.h"
#include "platform/net/RestGamesService.h"
#include "platform/net/RestSession.h"

// What any one call answered; `calls` counts the answers, so a second one shows too.
struct Answer {
  int calls = 0;
  bool ok = false;
  std::string error;
  dl::CloudSnapshot snapshot;
  long long score = 0;
  dl::AuthStatus status = dl::AuthStatus::Cancelled;
  dl::AuthUser user;

  std::function<void(bool)> flag() {
    return [this](bool o) { ++calls, ok = o; };
  }
  dl::AccountGate::Done gate() {
    return [this](bool o, const std::string& e) { ++calls, ok = o, error = e; };
  }
  dl::CloudWriteDone write() {
    return [this](bool o, std::string e) { ++calls, ok = o, error = std::move(e); };
  }
  dl::CloudReadDone read() {
    return [this](bool o, const dl::CloudSnapshot& s) { ++calls, ok = o, snapshot = s; };
  }
  std::function<void(bool, long long)> scored() {
    return [this](bool o, long long s) { ++calls, ok = o, score = s; };
  }
  std::vector<dl::AchievementState> achievements;
  dl::LeaderboardPage page;
  std::function<void(bool, const std::vector<dl::AchievementState>&)> listed() {
    return [this](bool o, const std::vector<dl::AchievementState>& l) { ++calls, ok = o, achievements = l; };
  }
  std::function<void(bool, const dl::LeaderboardPage&)> ranked() {
    return [this](bool o, const dl::LeaderboardPage& p) { ++calls, ok = o, page = p; };
  }
  std::function<void(dl::AuthStatus, const dl::AuthUser&)> auth() {
    return [this](dl::AuthStatus s, const dl::AuthUser& u) { ++calls, status = s, user = u; };
  }
};

// One set of clients on one server address, as the game wires them.
struct RestClients {
  dl::MainThreadQueue queue;
  std::shared_ptr<dl::HttpClient> http;
  std::shared_ptr<dl::RestSession> session;
  dl::RestGamesService games;
  dl::RestAuthService auth;
  dl::RestCloudDatabase cloud;

  RestClients(const std::string& url, const std::string& tokenFile, dl::HttpTimeouts timeouts = {})
      : http(std::make_shared<dl::HttpClient>(queue, timeouts)),
        session(std::make_shared<dl::RestSession>(url, http, tokenFile)),
        games(session, queue),
        auth(session, queue),
        cloud(session, queue) {}
  ~RestClients() { http->stop(); }

  // Drains as the engine would until the answer came; false after `limitMs`.
  bool await(const Answer& a, int limitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (a.calls == 0 && std::chrono::steady_clock::now() < end) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    queue.drain();
    return a.calls == 1;
  }
};

// A directory of its own for each test, gone afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustline-net-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string at(const char* name) const { return (path / name).string(); }
};
