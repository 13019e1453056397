#pragma once

#include <stdexcept>

// A write that lost a race with another transaction (serialization failure or deadlock): running
// it again from the start may succeed.
struct StorageConflict : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The database cannot be reached now; the request answers 503 and the connection is reopened later.
struct StorageUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
