#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/PrefValue.h"
#include "platform/store/PrefsOutbox.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

// The player's local save. Reads come from a mirror held in memory; every write reaches the disk
// before it returns, and the writes of one batch reach it in one commit or not at all. Whatever
// stands in the way of the save (a damaged file, a directory, a pipe, a dangling link) is moved
// aside, never overwritten, and whatever rows it still yields are carried into a fresh save.
class PrefsStore {
 public:
  explicit PrefsStore(const std::string& path);  // an empty path keeps everything in memory
  ~PrefsStore();                                 // one last try for writes that failed
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Every set and deleteAll while a Batch lives is committed together when the outermost ends.
  class Batch {
   public:
    explicit Batch(PrefsStore& store) : store_(store) { store_.beginBatch(); }
    ~Batch() { store_.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefsStore& store_;
  };

  void beginBatch() { ++batchDepth_; }
  void endBatch();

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
  const std::string& setAsidePath() const { return setAside_; }  // "" unless a file was moved aside this run
  bool onDisk() const { return db_ != nullptr; }
  // What the player should be told about the save, once: "" when nothing (more) is to be said.
  std::string takeNotice();
  // While another program holds the save locked, opens it again every kRetrySeconds of `now`; the
  // first that works writes what the player did meanwhile, those keys over the file's.
  void retry(double now);
  bool waitingForLock() const { return waitingForLock_; }
  static constexpr double kRetrySeconds = 2;

  // The cloud writes that wait, kept beside the values and out of keys(): each change is committed
  // with whatever else the running batch sets, or on its own outside one.
  void queueCloud(const std::string& path, const std::string& value);
  void confirmCloud(const std::string& path, const std::string& value);
  void dropCloud(const std::string& prefix, std::int64_t upTo = INT64_MAX);
  const PrefsOutbox& cloudOutbox() const { return outbox_; }
  // Tells one store from another that may come to live at the same address.
  std::uint64_t id() const { return id_; }
  // Called after each commit that changed the cloud writes, so they can be sent at once.
  void onCloudCommitted(std::function<void()> hook) { cloudCommitted_ = std::move(hook); }

 private:
  struct Failure {
    bool damaged = false;  // the file itself is in the way, as opposed to unreachable (no permission)
    std::string what;
    bool busy = false;  // another connection holds a lock on it
  };

  std::optional<Failure> openFile(const std::string& file, int busyMs);
  std::optional<Failure> openFile(const std::string& file);
  void waitForLock(const std::string& why);
  bool reopenLocked(int busyMs);
  std::optional<Failure> tableProblem();
  std::optional<Failure> setUp();
  std::optional<Failure> loadMirror();
  void closeFile();
  void recoverFromDamage(const std::string& why);
  bool buildFreshSave(const std::string& fresh, std::string* error);
  void keepInMemory(const std::string& line);
  void set(const std::string& key, const PrefValue& value);
  void persist();
  void commit();
  int flush(std::string* error);
  int writePending(std::string* error);
  int writeRow(const std::string& key, const PrefValue& value, std::string* error);
  bool reopenAfterRemoval();

  std::string path_;
  std::string setAside_;
  std::string notice_;
  sqlite3* db_ = nullptr;  // null while playing from memory only
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::map<std::string, PrefValue> mirror_;
  PrefsOutbox outbox_;
  std::function<void()> cloudCommitted_;
  std::uint64_t id_ = nextId();
  static std::uint64_t nextId() {
    static std::uint64_t last = 0;
    return ++last;
  }
  std::set<std::string> unsaved_;  // keys whose latest value has not reached the disk yet
  bool clearUnsaved_ = false;      // a deleteAll that has not reached the disk yet
  int batchDepth_ = 0;
  int failures_ = 0;             // writes failed in a row; the first is logged, the second told
  bool waitingForLock_ = false;  // the save was locked at start: the changes wait in memory
  double nextTry_ = 0;
};

}  // namespace dl
