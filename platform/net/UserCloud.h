#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

namespace dl {

// The cloud server a machine with none configured uses: one dustline-cloud per user, under the
// user's data home, shared by every data directory and every game of that user. The first game
// that needs it starts it, apart from itself; every game holds a shared lock on the clients file
// while it runs, and the server stops by itself once it can take that lock alone, so no game's
// quit stops a server another game uses, and none lives on unused (a killed game's lock goes too).
class UserCloud {
 public:
  static constexpr const char* kDb = "cloud.db";
  static constexpr const char* kLog = "dustline-cloud.log";
  static constexpr const char* kClients = "clients.lock";
  static constexpr const char* kStartLock = "start.lock";  // one game at a time looks or starts
  static constexpr const char* kPortFile = "server.port";  // the address and the server's id
  static constexpr int kWaitMs = 10000;

  // $XDG_DATA_HOME/dustline-cloud, else ~/.local/share/dustline-cloud; "" with neither.
  static std::string home();
  // Joins the server that answers in dir, or starts `binary` there. An older game kept its
  // server's database in its data directory: that one seeds a dir that has none yet.
  static std::unique_ptr<UserCloud> join(const std::string& dir, const std::string& binary,
                                         const std::string& oldDataDir, std::string& error);
  ~UserCloud();
  UserCloud(const UserCloud&) = delete;
  UserCloud& operator=(const UserCloud&) = delete;

  const std::string& url() const { return url_; }
  pid_t pid() const { return pid_; }  // the server's, as its port file says; 0 when unknown
  bool startedHere() const { return started_; }

 private:
  explicit UserCloud(int clients) : clients_(clients) {}
  bool findOrStart(const std::string& dir, const std::string& binary, const std::string& oldDataDir,
                   std::string& error);
  bool readPortFile(const std::string& dir);

  int clients_;
  std::string url_;
  pid_t pid_ = 0;
  bool started_ = false;
};

}  // namespace dl
