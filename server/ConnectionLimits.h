#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// How many connections are open, in all and per remote address, so that one address (or a crowd)
// cannot take every socket the server has.
class ConnectionLimits {
 public:
  // Held while a connection is open; letting it go frees its place.
  class Ticket {
   public:
    Ticket(ConnectionLimits& limits, std::string address) : limits_(&limits), address_(std::move(address)) {}
    ~Ticket() { limits_->release(address_); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

   private:
    ConnectionLimits* limits_;
    std::string address_;
  };

  ConnectionLimits(std::size_t total, std::size_t perAddress) : total_(total), perAddress_(perAddress) {}

  // A place for one more connection from `address`, or nothing when either limit is reached; a
  // trusted proxy, which speaks for many clients, meets the limit in all only.
  std::unique_ptr<Ticket> admit(const std::string& address, bool proxy = false);

 private:
  void release(const std::string& address);

  std::size_t total_, perAddress_;
  std::mutex mutex_;
  std::size_t open_ = 0;
  std::map<std::string, std::size_t> byAddress_;
};
