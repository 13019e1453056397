/*
 * Looks after the save database as files: tells what stands at a path, moves damaged files aside
 * under free names and clears up after an interrupted replacement. settle() either finishes the
 * last rename or drops the leftover fresh save, then moves a stray journal and odd side files out
 * of the way. move() and remove() take the side files along, because SQLite finds them by the
 * database's name.
 */
#include "platform/store/PrefsFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// The rollback journal is not in this list: move() and remove() leave it, and settle() deals with
// it separately.
const char* const kSideFiles[] = {"-wal", "-shm"};

bool present(const std::string& name) {
  std::error_code ec;
  // Looks at the link itself, so a dangling link counts as present.
  return fs::exists(fs::symlink_status(name, ec));
}

bool taken(const std::string& name) {
  // A free name needs free side names too, or a database moved there would be paired with another
  // one's log.
  if (present(name) || present(name + "-journal")) return true;
  for (const char* side : kSideFiles)
    if (present(name + side)) return true;
  return false;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

void setAsideJournal(const std::string& path) {
  const std::string journal = path + "-journal";
  if (!present(journal)) return;
  std::string error;
  const std::string aside = PrefsFiles::asideName(journal);
  if (PrefsFiles::move(journal, aside, &error)) {
    logLine("a rollback journal beside save " + path + " does not belong to it; moved it to " + aside);
  } else {
    // Never played back: the save is then read around it and kept in memory (see PrefsStore).
    logLine("a rollback journal beside save " + path + " cannot be moved aside (" + error + ")");
  }
}

void setAsideOddSideFiles(const std::string& path) {
  for (const char* side : kSideFiles) {
    const std::string name = path + side;
    const std::string what = PrefsFiles::obstacle(name);
    if (what.empty()) continue;
    const std::string aside = PrefsFiles::asideName(name);
    std::error_code ec;
    fs::rename(name, aside, ec);
    logLine(name + " is " + what + (ec ? "; cannot move it aside (" + ec.message() + ")" : "; moved it to " + aside));
  }
}

}  // namespace

std::string PrefsFiles::obstacle(const std::string& path) {
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(path, ec);
  if (!fs::exists(own)) return "";
  // Follows links, so a link to a regular file is no obstacle.
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_regular_file(target)) return "";
  if (fs::is_symlink(own) && !fs::exists(target)) return "a dangling link";
  if (fs::is_directory(target)) return "a directory";
  if (fs::is_fifo(target)) return "a named pipe";
  if (fs::is_character_file(target) || fs::is_block_file(target)) return "a device";
  if (fs::is_socket(target)) return "a socket";
  return "not a regular file";
}

bool PrefsFiles::isRegular(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec));
}

bool PrefsFiles::looksLikeDatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // unreadable: SQLite says why
  char head[16] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 0) return true;  // an empty file is an empty database
  // The text has 15 characters and its closing zero byte makes 16, which is part of the header. A
  // file of 1 to 15 bytes therefore fails.
  return in.gcount() == sizeof head && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}

void PrefsFiles::settle(const std::string& path) {
  const std::string fresh = freshName(path);
  if (present(fresh)) {
    std::string error;
    // The fresh save is complete before the damaged one is moved aside, so a missing save means
    // the last step, the rename, was cut off.
    if (!present(path) && isRegular(fresh) && move(fresh, path, &error)) {
      syncDirectory(path);
      logLine("finished putting the fresh save " + path + " in place");
    } else {
      remove(fresh);
    }
  }
  setAsideJournal(path);
  setAsideOddSideFiles(path);
}

std::string PrefsFiles::asideName(const std::string& path) {
  const std::string base = path + ".damaged-" + stamp();
  std::string name = base;
  // Two moves within one second would share a stamp, so the second gets -2, the next -3.
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

bool PrefsFiles::move(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    // The database itself did not move, so its side files are left in place with it.
    if (error) *error = ec.message();
    return false;
  }
  for (const char* side : kSideFiles) {
    if (!present(from + side)) continue;
    fs::rename(from + side, to + side, ec);
    // A log that cannot follow its database must not be read with whatever takes the old name.
    if (ec) fs::remove_all(from + side, ec);
  }
  return true;
}

void PrefsFiles::remove(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  for (const char* side : kSideFiles) fs::remove_all(path + side, ec);
}

void PrefsFiles::syncDirectory(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  // A rename lasts through a power cut only once its directory is synced. A bare file name has no
  // parent, hence ".". Failure is ignored, as the rename has already been done.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace dl
