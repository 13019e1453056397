#pragma once
#include <string>

// Whether an e-mail can name a player's cloud record: the record's key is the e-mail with "." as
// "_", so any character a key cannot hold would change the path or reach another record.
class EmailKey {
 public:
  static constexpr size_t kMaxLength = 254;
  // The status text that refuses the e-mail, or "" when a key can hold it.
  static std::string problem(const std::string& email);
};
