#include "server/TokenSecret.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/Database.h"
#include "server/Secrets.h"

namespace TokenSecret {

std::string fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the token secret file " + path);
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  if (secret.size() < kShortest)
    throw std::runtime_error("the token secret file " + path + " holds fewer than " + std::to_string(kShortest) +
                             " bytes");
  return secret;
}

std::string besideFile(const std::string& dbPath) {
  const std::string path = dbPath + ".secret";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return fromFile(path);
    throw std::runtime_error("cannot make the token secret file " + path);
  }
  const std::string secret = Secrets::randomToken() + "\n";
  const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write the token secret file " + path);
  }
  return fromFile(path);
}

std::string inDatabase(Database& db) {
  std::string secret;
  const std::string fresh = Secrets::randomToken();
  db.write([&](Database& db) {
    db.prepare("INSERT INTO token_secret (secret) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM token_secret)")
        .bind(1, fresh)
        .run();
    auto q = db.prepare("SELECT secret FROM token_secret");
    q.step();
    secret = q.text(0);
  });
  return secret;
}

}  // namespace TokenSecret
