/*
 * Finds the user's shared cloud server or starts it, and holds a share of the clients lock for as
 * long as the UserCloud object lives. join prepares the folder and takes the share, then
 * findOrStart, under the exclusive start lock, tries the address in the port file. If nothing
 * answers there, it seeds the database from an older folder where it can and starts a server. The
 * lock order is clients first, then start.
 */
#include "platform/net/UserCloud.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/PrivateFiles.h"
#include "platform/net/CloudProbe.h"
#include "platform/net/CloudProcess.h"

namespace fs = std::filesystem;

namespace dl {

namespace {

int tightenOwn(const std::string& dir) {
  return PrivateFiles::tightenOwn(dir, {UserCloud::kDb, UserCloud::kLog, UserCloud::kClients, UserCloud::kStartLock,
                                        UserCloud::kPortFile});
}

// flock has no deadline of its own: a server that is stopping holds the clients lock a moment.
bool lockWithin(int fd, int op, int ms) {
  // The lock is tried at least once, then about every 20 ms until the time is up. An errno other
  // than EWOULDBLOCK gives up at once, as waiting would not help.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (::flock(fd, op | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// O_NOFOLLOW makes the open fail if the lock file's name is a symbolic link.
int openLock(const fs::path& file) { return PrivateFiles::open(file.string(), O_RDWR | O_NOFOLLOW); }

// Copied, not moved: the old game's folder keeps its file, so going back to it loses nothing. The
// log goes first under its final name; a copy cut off before the rename is made again next time.
void adoptOldDb(const fs::path& dir, const std::string& oldDataDir) {
  const fs::path db = dir / UserCloud::kDb;
  const fs::path old = fs::path(oldDataDir) / UserCloud::kDb;
  std::error_code ignored;
  // A database already in the folder is never replaced, and having no old one is not an error.
  if (oldDataDir.empty() || fs::exists(db, ignored) || !fs::is_regular_file(old, ignored)) return;
  const fs::path part = dir / "cloud.db.part";
  const std::string wal = db.string() + "-wal", oldWal = old.string() + "-wal";
  // A log left by an earlier cut-off copy must not end up beside a database it does not belong to,
  // as it would if the old folder has no log now.
  fs::remove(wal, ignored);
  std::error_code ec;
  if (fs::is_regular_file(oldWal, ignored)) fs::copy_file(oldWal, wal, fs::copy_options::overwrite_existing, ec);
  // Copying under another name means cloud.db appears only once it is whole; the rename stays
  // within one folder.
  if (!ec) fs::copy_file(old, part, fs::copy_options::overwrite_existing, ec);
  tightenOwn(dir.string());
  if (!ec) fs::rename(part, db, ec);
  if (ec) {
    logLine("cannot copy the accounts of " + old.string() + " to " + db.string() + " (" + ec.message() + ")");
    fs::remove(part, ignored);
    return;
  }
  logLine("copied the accounts of " + old.string() + " to " + db.string() +
          ", the cloud server every data directory now shares (the old file stays, unused)");
}

}  // namespace

std::string UserCloud::home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over and HOME is tried, so the folder does not depend on
  // the working directory.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "dustline-cloud").string();
  const char* user = std::getenv("HOME");
  if (user && *user) return (fs::path(user) / ".local" / "share" / "dustline-cloud").string();
  return "";
}

std::unique_ptr<UserCloud> UserCloud::join(const std::string& dir, const std::string& binary,
                                           const std::string& oldDataDir, std::string& error) {
  if (dir.empty() || !PrivateFiles::makeDir(dir)) {
    error = "no folder for the cloud server" + (dir.empty() ? std::string() : " at " + dir);
    return nullptr;
  }
  if (const int n = tightenOwn(dir)) logLine(PrivateFiles::tightened(dir, n));
  const int clients = openLock(fs::path(dir) / kClients);
  // The share is taken before looking for a server: from then on a running one cannot get the lock
  // alone and stop between being found and being used.
  if (clients < 0 || !lockWithin(clients, LOCK_SH, kWaitMs)) {
    if (clients >= 0) ::close(clients);
    error = "cannot take a share of " + (fs::path(dir) / kClients).string();
    return nullptr;
  }
  // The object now owns the descriptor, so a failed findOrStart gives the share back through the
  // destructor.
  std::unique_ptr<UserCloud> cloud(new UserCloud(clients));
  if (!cloud->findOrStart(dir, binary, oldDataDir, error)) return nullptr;
  return cloud;
}

UserCloud::~UserCloud() { ::close(clients_); }

bool UserCloud::findOrStart(const std::string& dir, const std::string& binary, const std::string& oldDataDir,
                            std::string& error) {
  const fs::path base(dir);
  // Held while probing, copying and starting, so two games cannot both find no server and start
  // one each.
  const int start = openLock(base / kStartLock);
  if (start < 0 || !lockWithin(start, LOCK_EX, kWaitMs)) {
    if (start >= 0) ::close(start);
    error = "another game is starting the cloud server and does not finish";
    return false;
  }
  // The port file can outlast its server, so its address counts only if something answers there.
  // readPortFile also fills url_ and pid_.
  if (readPortFile(dir) && CloudProbe::answers(url_)) {
    ::close(start);
    logDebug("joined the user's cloud server on " + url_);
    return true;
  }
  std::error_code ec;
  // An old port file must go, or the read after the start could take it for the new server's.
  fs::remove(base / kPortFile, ec);
  adoptOldDb(base, oldDataDir);
  // Port 0 lets the system pick a free port; the address in use comes back as the result.
  url_ = CloudProcess::startApart(binary,
                                  {"--listen", "127.0.0.1:0", "--db", (base / kDb).string(), "--clients",
                                   (base / kClients).string(), "--port-file", (base / kPortFile).string()},
                                  (base / kLog).string(), error);
  ::close(start);
  if (url_.empty()) return false;
  const std::string said = url_;
  // readPortFile overwrites url_. If the file is missing, incomplete or names another address, the
  // address the start returned wins and the pid counts as unknown.
  if (!readPortFile(dir) || url_ != said) {
    url_ = said;
    pid_ = 0;
  }
  started_ = true;
  logDebug("started the user's cloud server on " + url_);
  return true;
}

bool UserCloud::readPortFile(const std::string& dir) {
  std::ifstream in(fs::path(dir) / kPortFile);
  long pid = 0;
  // The first line is the address, the next value the pid. url_ may already have changed when the
  // pid cannot be read, while pid_ changes on success alone.
  if (!std::getline(in, url_) || !(in >> pid)) return false;
  pid_ = static_cast<pid_t>(pid);
  return true;
}

}  // namespace dl
