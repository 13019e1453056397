#pragma once

#include <optional>
#include <string>
#include <vector>

// The address a request comes from when the server stands behind reverse proxies: a connection
// from one of the trusted proxies names its client as the last entry of X-Forwarded-For (the one
// that proxy added; entries before it are whatever the client sent). From anyone else the header
// is ignored, so a client cannot pick the address its sign-ins are throttled by.
namespace ForwardedFor {
// An IP address in one spelling (an IPv4-mapped IPv6 one as IPv4), or nothing for anything else.
std::optional<std::string> address(const std::string& text);
// Whether `peer`, a connection's remote address, is one of `trusted` (each spelt by address()).
bool trusted(const std::string& peer, const std::vector<std::string>& trusted);
// `header` is the X-Forwarded-For value, "" when absent. The peer itself when it is not trusted or
// the last entry is no IP address.
std::string client(const std::string& peer, const std::string& header, const std::vector<std::string>& trusted);
}  // namespace ForwardedFor
