// Every test process gets a data home of its own, removed at its end: a test that starts the
// user's own cloud server, or opens the default data dir, never reaches the real home's.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct PrivateHome {
  std::string dir;
  PrivateHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustline-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

const PrivateHome home;

}  // namespace
