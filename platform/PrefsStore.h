#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

struct PrefValue {
  enum Kind { Int, Float, String } kind;
  std::int64_t i = 0;  // whole: a save written elsewhere may hold more than an int
  float f = 0;
  std::string s;
};

// The player's local save. Reads come from a mirror held in memory; every write reaches the disk
// before it returns. A damaged file is moved aside, never overwritten, and whatever rows it still
// yields are carried into a fresh store.
class PrefsStore {
 public:
  explicit PrefsStore(const std::string& path);  // an empty path keeps everything in memory
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int getInt(const std::string& key, int def) const;  // a value beyond an int reads as its nearest end
  float getFloat(const std::string& key, float def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  bool hasKey(const std::string& key) const;
  void deleteAll();
  std::optional<PrefValue> get(const std::string& key) const;
  std::vector<std::string> keys() const;  // sorted
  const std::string& path() const { return path_; }
  const std::string& setAsidePath() const { return setAside_; }  // "" unless a damaged file was moved this run

 private:
  struct Failure {
    bool damaged = false;  // the file itself is bad, as opposed to unreachable (locked, no permission)
    std::string what;
  };

  std::optional<Failure> openFile();
  std::optional<Failure> prepareStatements();
  std::optional<Failure> loadMirror();
  void closeFile();
  void recoverFromDamage(const std::string& why);
  std::string moveAside(std::string* error);
  int copyReadableRows(const std::string& source);
  void saveRecovered();
  void set(const std::string& key, const PrefValue& value);
  void persist();
  int flush(std::string* error);
  int writeRow(const std::string& key, const PrefValue& value, std::string* error);
  bool reopenAfterRemoval();

  std::string path_;
  std::string setAside_;
  sqlite3* db_ = nullptr;  // null while playing from memory only
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::map<std::string, PrefValue> mirror_;
  std::set<std::string> unsaved_;  // keys whose latest value has not reached the disk yet
  bool clearUnsaved_ = false;      // a deleteAll that has not reached the disk yet
  bool failing_ = false;           // the last write failed; one log line per run of failures
};

}  // namespace dl
