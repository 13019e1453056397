/*
 * Picks the address a request is counted under: the last header entry when the peer is a trusted
 * proxy, else the peer itself.
 */
#include "server/ForwardedFor.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace ip = boost::asio::ip;

namespace ForwardedFor {

std::optional<std::string> address(const std::string& text) {
  boost::system::error_code ec;
  const ip::address parsed = ip::make_address(text, ec);
  if (ec) return std::nullopt;
  if (parsed.is_v6() && parsed.to_v6().is_v4_mapped())
    return ip::make_address_v4(ip::v4_mapped, parsed.to_v6()).to_string();
  return parsed.to_string();
}

bool trusted(const std::string& peer, const std::vector<std::string>& trusted) {
  if (trusted.empty()) return false;
  const auto spelt = address(peer);
  return spelt && std::find(trusted.begin(), trusted.end(), *spelt) != trusted.end();
}

std::string client(const std::string& peer, const std::string& header, const std::vector<std::string>& proxies) {
  if (header.empty() || !trusted(peer, proxies)) return peer;
  const auto comma = header.rfind(',');
  std::string last = header.substr(comma == std::string::npos ? 0 : comma + 1);
  const auto first = last.find_first_not_of(" \t");
  const auto end = last.find_last_not_of(" \t");
  last = first == std::string::npos ? "" : last.substr(first, end - first + 1);
  return address(last).value_or(peer);
}

}  // namespace ForwardedFor
