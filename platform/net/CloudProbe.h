#pragma once
#include <string>

namespace dl {

// Whether a cloud server on this machine answers at an http://127.0.0.1:PORT address: a port
// named in a file may be stale, or taken since by another program.
class CloudProbe {
 public:
  static constexpr int kTimeoutMs = 1500;
  // True when GET of the announcement answers 200 within timeoutMs.
  static bool answers(const std::string& url, int timeoutMs = kTimeoutMs);
};

}  // namespace dl
