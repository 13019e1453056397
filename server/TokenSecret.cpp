/*
 * Finds the secret that keys the stored token hashes: read from a given file, or from one beside
 * the database that is created at first need. missingFile builds the message for a PostgreSQL
 * database that was given no file.
 */
#include "server/TokenSecret.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "server/Database.h"
#include "server/Secrets.h"

namespace TokenSecret {

std::string fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the token secret file " + path);
  // Line ends at the end are dropped before the length is checked, so a newline added by an editor
  // neither changes the secret nor counts towards it.
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  if (secret.size() < kShortest)
    throw std::runtime_error("the token secret file " + path + " holds fewer than " + std::to_string(kShortest) +
                             " bytes");
  return secret;
}

// Written whole under another name and linked into place, so a server starting beside this one
// reads either no file or the whole secret, never a part of it.
std::string besideFile(const std::string& dbPath) {
  const std::string path = dbPath + ".secret";
  if (::access(path.c_str(), F_OK) == 0) return fromFile(path);
  // The process id keeps servers starting together from writing into each other's draft.
  const std::string draft = path + "." + std::to_string(::getpid()) + ".new";
  const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot make the token secret file " + path);
  const std::string secret = Secrets::randomToken() + "\n";
  const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
  // Synced before it is linked, so the final name does not come to stand for contents that a crash
  // could lose.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  // link never replaces an existing file, as rename would: EEXIST means another server got there
  // first, and its secret stands. errno is read before unlink can change it.
  const bool linked = written && synced && (::link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST);
  ::unlink(draft.c_str());
  if (!linked) throw std::runtime_error("cannot write the token secret file " + path);
  // Read back, since the file may hold the other server's secret and not the one made here.
  return fromFile(path);
}

std::string missingFile(Database& db) {
  bool kept = false;
  // Selects 1 and not the secret, which thus stays out of the message. The table must exist, so
  // the schema step that creates it has to run first.
  db.read([&](Database& db) { kept = db.prepare("SELECT 1 FROM token_secret").step(); });
  std::string why =
      "a PostgreSQL database needs --token-secret-file (or DUSTLINE_CLOUD_TOKEN_SECRET_FILE), the same for "
      "every server over it";
  if (kept)
    why +=
        "; the secret an earlier server kept in the table token_secret keeps its players signed in: "
        "psql -Atc 'SELECT secret FROM token_secret' >FILE; chmod 600 FILE, then DELETE FROM token_secret";
  return why;
}

}  // namespace TokenSecret
