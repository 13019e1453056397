#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// For the server a game starts for its user: it says where it listens in a file beside its
// database, and stops once no game is left, that is once it can lock the clients file for itself
// (every game holds a shared lock on it while it runs, and a game that dies loses it).
class ClientsWatch {
 public:
  static constexpr int kPollMs = 2000;

  // `clients` may be empty (never stops by itself), `portFile` too (says nothing).
  ClientsWatch(std::string clients, std::string portFile, std::function<void()> stop);
  ~ClientsWatch();  // takes the port file away if it still names this server
  ClientsWatch(const ClientsWatch&) = delete;
  ClientsWatch& operator=(const ClientsWatch&) = delete;

  // Writes the address and this process's id to the port file as a whole; false when it cannot.
  bool announce(const std::string& url);

 private:
  void run();
  bool noGameLeft();
  void withdraw();

  std::string clients_, portFile_, announced_;
  std::function<void()> stop_;
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};
