/*
 * Counts open connections under one mutex; admit checks the limits and takes the place in one
 * locked step, and the Ticket's destructor gives it back through release.
 */
#include "server/ConnectionLimits.h"

std::unique_ptr<ConnectionLimits::Ticket> ConnectionLimits::admit(const std::string& address, bool proxy) {
  std::lock_guard lock(mutex_);
  auto it = byAddress_.find(address);
  if (open_ >= total_ || (!proxy && it != byAddress_.end() && it->second >= perAddress_)) return nullptr;
  if (it == byAddress_.end()) it = byAddress_.emplace(address, 0).first;
  ++it->second;
  ++open_;
  return std::make_unique<Ticket>(*this, address);
}

void ConnectionLimits::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto it = byAddress_.find(address);
  if (it == byAddress_.end()) return;
  --open_;
  // Dropped at zero, so the map does not grow with every address ever seen.
  if (--it->second == 0) byAddress_.erase(it);
}
