#pragma once
#include <string>

namespace dl {

// The refresh token of the signed-in player, kept between runs in a file only the user can read.
// An empty path keeps nothing.
class TokenFile {
 public:
  explicit TokenFile(std::string path) : path_(std::move(path)) {}
  std::string read() const;  // "" when there is none
  // Replaces the file as a whole (mode 0600); false when it could not be written.
  bool write(const std::string& token) const;
  void remove() const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dl
