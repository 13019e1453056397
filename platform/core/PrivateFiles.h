#pragma once
#include <initializer_list>
#include <string>

namespace dl {

// The player's files (the save, the logs, the lock, the kept sign-in, the cloud's accounts) are
// the user's alone whatever the umask: folders 0700, files 0600. Older ones made looser are
// tightened once.
class PrivateFiles {
 public:
  // Makes dir and its missing parents 0700; true when dir is a directory afterwards.
  static bool makeDir(const std::string& dir);
  // Opens path with flags, creating it 0600; a file open to others is tightened. -1 on failure.
  static int open(const std::string& path, int flags);
  // Creates path empty when absent (SQLite gives a database's side files the database's mode) and
  // tightens it when present. A link is followed: the save may be one.
  static bool makeFile(const std::string& path);
  // Takes the group's and others' bits off one file or folder (a link is left alone); true when
  // it had to.
  static bool tighten(const std::string& path);
  // The same for dir and for the entries directly in it whose names begin with one of `ours`,
  // and no others: a data dir may be a folder that holds more than the game's files. A folder
  // others share (sticky, like /tmp) or owned by someone else is left as it is. The number changed.
  static int tightenOwn(const std::string& dir, std::initializer_list<const char*> ours);
  // The line the log says for tighten's count, "" for none.
  static std::string tightened(const std::string& dir, int count);
};

}  // namespace dl
