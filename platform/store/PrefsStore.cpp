#include "platform/store/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/PrivateFiles.h"
#include "platform/store/PrefsFiles.h"
#include "platform/store/PrefsSalvage.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/BrowserStoreSync.h"
#endif

namespace dl {

namespace {

// A write-ahead log, not a rollback journal: a commit is one sync of the log, and since this
// store never writes a rollback journal, one found beside the save is plainly not its own and is
// set aside instead of played back (PrefsFiles::settle). The log is folded back into the save
// after every commit, so between writes the save is a single file.
const char* const kJournalMode = "PRAGMA journal_mode=WAL";
const char* const kSync = "PRAGMA synchronous=FULL";
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
const char* const kSelectAll = "SELECT key, kind, value FROM prefs";
const char* const kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
const char* const kClear = "DELETE FROM prefs";
const int kBusyTimeoutMs = 2000;

const char* const kMemoryOnly = "Your progress cannot be saved here: it lasts until you quit";
const char* const kNotSaved = "Your progress could not be saved: the game keeps trying";
const char* const kInUse = "Your save is in use by another program: playing on, trying again";
const char* const kFreeAgain = "Your save is free again: your progress is saved";

bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  // SQLITE_ERROR here means our table is not readable as ours (wrong columns and the like).
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT || primary == SQLITE_ERROR;
}

bool isBusyCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string errorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// *damaged tells a bad file from one that could not be read (locked and the like).
std::optional<std::string> quickCheckProblem(sqlite3* db, bool* damaged) {
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> problem;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
    problem = sqlite3_errmsg(db);
    *damaged = isDamageCode(sqlite3_extended_errcode(db));
  } else {
    const unsigned char* text = sqlite3_column_text(st, 0);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    if (result != "ok") problem = "quick_check: " + result;
    *damaged = true;
  }
  sqlite3_finalize(st);
  return problem;
}

std::string journalMode(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(db, kJournalMode, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    mode = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(st);
  return mode;
}

int exec(sqlite3* db, const char* sql, std::string* error) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return SQLITE_OK;
  if (error) *error = sqlite3_errmsg(db);
  return sqlite3_extended_errcode(db);
}

int stepOnce(sqlite3* db, sqlite3_stmt* st, std::string* error) {
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  } else {
    rc = sqlite3_extended_errcode(db);
    if (error) *error = sqlite3_errmsg(db);
  }
  sqlite3_reset(st);
  return rc;
}

PrefValue blank(PrefValue::Kind kind) {
  PrefValue v;
  v.kind = kind;
  return v;
}

std::string entries(const PrefsSalvage::Result& got) {
  std::string out = std::to_string(got.rows.size()) + " entries";
  if (got.undecodable > 0) out += " (skipped " + std::to_string(got.undecodable) + " unreadable rows)";
  return out;
}

}  // namespace

PrefsStore::PrefsStore(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  PrefsFiles::settle(path_);
  std::optional<Failure> failure = openFile(path_);
  if (!failure) failure = loadMirror();
  if (!failure) return;
  closeFile();
  if (failure->damaged) {
    recoverFromDamage(failure->what);
    return;
  }
  const PrefsSalvage::Result got = PrefsFiles::isRegular(path_) ? PrefsSalvage::read(path_) : PrefsSalvage::Result{};
  mirror_ = got.rows;
  if (failure->busy) {
    waitForLock(failure->what + "; read " + entries(got));
    return;
  }
  keepInMemory("cannot open save " + path_ + " (" + failure->what + "); read " + entries(got) +
               ", progress stays in memory only this run");
}

PrefsStore::~PrefsStore() {
  if (waitingForLock_ && !reopenLocked(kBusyTimeoutMs))
    logLine("save " + path_ + " is still in use by another program; the changes of this run are lost");
  if (db_ && (!unsaved_.empty() || clearUnsaved_ || outbox_.dirty())) {
    std::string error;
    if (flush(&error) != SQLITE_OK)
      logLine("cannot write save " + path_ + " (" + error + "); the last changes are lost");
  }
  closeFile();
}

std::optional<PrefsStore::Failure> PrefsStore::openFile(const std::string& file) {
  return openFile(file, kBusyTimeoutMs);
}

std::optional<PrefsStore::Failure> PrefsStore::openFile(const std::string& file, int busyMs) {
  if (const std::string what = PrefsFiles::obstacle(file); !what.empty()) return Failure{true, "it is " + what, false};
  if (!PrefsFiles::looksLikeDatabase(file)) return Failure{true, "not an SQLite database", false};
  // SQLite makes the side files with the save's mode, so the save is made private before it opens.
  PrivateFiles::makeFile(file);
  for (const char* side : {"-wal", "-shm"}) PrivateFiles::tighten(file + side);
  const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::optional<Failure> failure;
  if (rc != SQLITE_OK) {
    failure = Failure{isDamageCode(rc), errorText(db_, rc), isBusyCode(rc)};
  } else if (sqlite3_db_readonly(db_, "main") == 1) {
    failure = Failure{true, "the file is read-only", false};
  } else {
    sqlite3_busy_timeout(db_, busyMs);
    bool damaged = false;
    if (auto problem = quickCheckProblem(db_, &damaged))
      failure = Failure{damaged, *problem, isBusyCode(sqlite3_extended_errcode(db_))};
  }
  if (!failure) failure = tableProblem();
  if (!failure) failure = setUp();
  if (failure) closeFile();
  if (!failure) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return failure;
}

// Checked before anything is written: a table of another shape means the file is not a save.
std::optional<PrefsStore::Failure> PrefsStore::tableProblem() {
  sqlite3_stmt* st = nullptr;
  bool exists = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &st, nullptr) == SQLITE_OK)
    exists = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  st = nullptr;
  std::optional<Failure> failure;
  if (exists && sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr) != SQLITE_OK)
    failure = Failure{true, std::string("not our table: ") + sqlite3_errmsg(db_), false};
  sqlite3_finalize(st);
  return failure;
}

// The table and whatever is pending (a fresh save's recovered rows) are made in one commit.
std::optional<PrefsStore::Failure> PrefsStore::setUp() {
  if (journalMode(db_) != "wal") {
    const int rc = sqlite3_extended_errcode(db_);
    return Failure{rc != SQLITE_OK && isDamageCode(rc), std::string("no write-ahead log: ") + sqlite3_errmsg(db_),
                   isBusyCode(rc)};
  }
  std::string error;
  const unsigned keep = SQLITE_PREPARE_PERSISTENT;
  int rc = exec(db_, kSync, &error);
  if (rc == SQLITE_OK) rc = exec(db_, "BEGIN IMMEDIATE", &error);
  if (rc == SQLITE_OK) rc = exec(db_, kSchema, &error);
  if (rc == SQLITE_OK && (sqlite3_prepare_v3(db_, kUpsert, -1, keep, &upsert_, nullptr) != SQLITE_OK ||
                          sqlite3_prepare_v3(db_, kClear, -1, keep, &clear_, nullptr) != SQLITE_OK)) {
    rc = sqlite3_extended_errcode(db_);
    error = sqlite3_errmsg(db_);
  }
  if (rc == SQLITE_OK) rc = writePending(&error);
  if (rc == SQLITE_OK) rc = exec(db_, "COMMIT", &error);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Failure{isDamageCode(rc), error, isBusyCode(rc)};
  }
  unsaved_.clear();
  clearUnsaved_ = false;
  outbox_.saved();
  return std::nullopt;
}

// Rows that do not decode are left out and counted; the rest of the save stands.
std::optional<PrefsStore::Failure> PrefsStore::loadMirror() {
  mirror_.clear();
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr);
  int skipped = 0;
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key;
    if (auto value = PrefsSalvage::decode(st, &key)) mirror_[key] = *value;
    else ++skipped;
    rc = SQLITE_OK;
  }
  std::optional<Failure> failure;
  if (rc != SQLITE_DONE) {
    const int code = sqlite3_extended_errcode(db_);
    failure = Failure{isDamageCode(code), sqlite3_errmsg(db_), isBusyCode(code)};
  }
  sqlite3_finalize(st);
  std::string error;
  if (!failure && outbox_.load(db_, &error) != SQLITE_OK)
    failure = Failure{isDamageCode(sqlite3_extended_errcode(db_)), error};
  if (!failure && skipped > 0)
    logLine("save " + path_ + ": skipped " + std::to_string(skipped) + " rows that are not saved values");
  return failure;
}

void PrefsStore::closeFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(clear_);
  sqlite3_close(db_);
  upsert_ = clear_ = nullptr;
  db_ = nullptr;
}

// The fresh save is complete under another name before the damaged file moves, so a start cut
// off anywhere finds either the damaged file (and salvages again) or a fresh save to put in place.
void PrefsStore::recoverFromDamage(const std::string& why) {
  const PrefsSalvage::Result got = PrefsFiles::isRegular(path_) ? PrefsSalvage::read(path_) : PrefsSalvage::Result{};
  mirror_ = got.rows;
  const std::string fresh = PrefsFiles::freshName(path_);
  const std::string head = "save " + path_ + " is in the way (" + why + ")";
  std::string error;
  if (!buildFreshSave(fresh, &error)) {
    PrefsFiles::remove(fresh);
    return keepInMemory(head + " and no fresh save can be made (" + error + "); left it untouched, read " +
                        entries(got) + ", progress stays in memory only this run");
  }
  const std::string aside = PrefsFiles::asideName(path_);
  if (!PrefsFiles::move(path_, aside, &error)) {
    PrefsFiles::remove(fresh);
    return keepInMemory(head + " and cannot be moved aside (" + error + "); left it untouched, read " + entries(got) +
                        ", progress stays in memory only this run");
  }
  setAside_ = aside;
  std::optional<Failure> reopened;
  if (!PrefsFiles::move(fresh, path_, &error)) reopened = Failure{false, error, false};
  PrefsFiles::syncDirectory(path_);
  if (!reopened) reopened = openFile(path_);
  if (!reopened) reopened = loadMirror();
  if (reopened) {
    closeFile();
    mirror_ = got.rows;
    return keepInMemory(head + "; moved it to " + aside + " and recovered " + entries(got) +
                        "; cannot open the fresh save (" + reopened->what +
                        "), progress stays in memory only this run");
  }
  logLine(head + "; moved it to " + aside + " and recovered " + entries(got));
}

bool PrefsStore::buildFreshSave(const std::string& fresh, std::string* error) {
  PrefsFiles::remove(fresh);
  for (const auto& entry : mirror_) unsaved_.insert(entry.first);
  const std::optional<Failure> failure = openFile(fresh);
  unsaved_.clear();
  if (failure) {
    *error = failure->what;
    return false;
  }
  closeFile();  // the last connection folds the log into the file and removes it
  return true;
}

// Another program's lock is a passing obstacle: the game plays on from memory and keeps every
// change marked, to write it once the lock is gone.
void PrefsStore::waitForLock(const std::string& why) {
  logLine("save " + path_ + " is in use by another program (" + why + "); playing on from memory, trying again");
  waitingForLock_ = true;
  notice_ = kInUse;
}

void PrefsStore::retry(double now) {
  if (!waitingForLock_ || now < nextTry_) return;
  nextTry_ = now + kRetrySeconds;
  reopenLocked(0);  // no wait: a frame must not stall on another program's lock
}

// The commit that sets the file up carries the session's changes (a wipe first, if the player
// wiped), so the file's other keys stay and the session's win; the mirror then reads the result.
bool PrefsStore::reopenLocked(int busyMs) {
  const size_t changes = unsaved_.size();
  std::optional<Failure> failure = openFile(path_, busyMs);
  if (!failure) failure = loadMirror();
  if (!failure) {
    waitingForLock_ = false;
    notice_ = kFreeAgain;
    logLine("save " + path_ + " is free again; wrote the " + std::to_string(changes) + " keys changed meanwhile");
    return true;
  }
  closeFile();
  if (failure->busy) return false;
  waitingForLock_ = false;
  unsaved_.clear();
  clearUnsaved_ = false;
  keepInMemory("save " + path_ + " was in use and now cannot be opened (" + failure->what +
               "); progress stays in memory only this run");
  return false;
}

void PrefsStore::keepInMemory(const std::string& line) {
  logLine(line);
  notice_ = kMemoryOnly;
}

std::string PrefsStore::takeNotice() {
  std::string out;
  out.swap(notice_);
  return out;
}

int PrefsStore::getInt(const std::string& key, int def) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end() || it->second.kind != PrefValue::Int) return def;
  return static_cast<int>(std::clamp<std::int64_t>(it->second.i, INT32_MIN, INT32_MAX));
}

float PrefsStore::getFloat(const std::string& key, float def) const {
  auto it = mirror_.find(key);
  return it != mirror_.end() && it->second.kind == PrefValue::Float ? it->second.f : def;
}

std::string PrefsStore::getString(const std::string& key, const std::string& def) const {
  auto it = mirror_.find(key);
  return it != mirror_.end() && it->second.kind == PrefValue::String ? it->second.s : def;
}

void PrefsStore::setInt(const std::string& key, int v) {
  PrefValue value = blank(PrefValue::Int);
  value.i = v;
  set(key, value);
}

void PrefsStore::setFloat(const std::string& key, float v) {
  PrefValue value = blank(PrefValue::Float);
  value.f = v;
  set(key, value);
}

void PrefsStore::setString(const std::string& key, const std::string& v) {
  PrefValue value = blank(PrefValue::String);
  value.s = v;
  set(key, value);
}

bool PrefsStore::hasKey(const std::string& key) const { return mirror_.count(key) != 0; }

void PrefsStore::deleteAll() {
  mirror_.clear();
  unsaved_.clear();
  clearUnsaved_ = true;
  persist();
}

std::optional<PrefValue> PrefsStore::get(const std::string& key) const {
  auto it = mirror_.find(key);
  if (it == mirror_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> PrefsStore::keys() const {
  std::vector<std::string> out;
  out.reserve(mirror_.size());
  for (const auto& entry : mirror_) out.push_back(entry.first);
  return out;
}

void PrefsStore::queueCloud(const std::string& path, const std::string& value) {
  outbox_.queue(path, value);
  persist();
}

void PrefsStore::confirmCloud(const std::string& path, const std::string& value) {
  if (outbox_.confirm(path, value)) persist();
}

void PrefsStore::dropCloud(const std::string& prefix, std::int64_t upTo) {
  outbox_.drop(prefix, upTo);
  persist();
}

void PrefsStore::endBatch() {
  if (--batchDepth_ == 0) persist();
}

void PrefsStore::set(const std::string& key, const PrefValue& value) {
  mirror_[key] = value;
  unsaved_.insert(key);
  persist();
}

// The mirror always holds the running game's truth; what failed to reach the disk stays marked and
// goes out with the next write that works, or when the game quits.
void PrefsStore::persist() {
  if (batchDepth_ > 0) return;
  const bool cloud = outbox_.dirty();
  commit();
  if (cloud && !outbox_.dirty() && cloudCommitted_) cloudCommitted_();
}

void PrefsStore::commit() {
  if (!db_ && waitingForLock_) return;
  if (!db_) {
    unsaved_.clear();
    clearUnsaved_ = false;
    outbox_.saved();
    return;
  }
  if (unsaved_.empty() && !clearUnsaved_ && !outbox_.dirty()) return;
  std::string error;
  int rc = flush(&error);
  if (rc == SQLITE_READONLY_DBMOVED && reopenAfterRemoval()) rc = flush(&error);
  if (rc == SQLITE_OK) {
    failures_ = 0;
    return;
  }
  if (++failures_ == 1) logLine("cannot write save " + path_ + " (" + error + "); the change is kept in memory");
  if (failures_ == 2) notice_ = kNotSaved;  // told once, when trying again has failed too
}

// Everything pending goes out in one commit, or nothing does and it all stays pending.
int PrefsStore::flush(std::string* error) {
  if (!db_) return SQLITE_OK;
  // With a write-ahead log SQLite would go on writing into a save deleted under it.
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
    *error = "the save was moved or deleted";
    return SQLITE_READONLY_DBMOVED;
  }
  int rc = exec(db_, "BEGIN IMMEDIATE", error);
  if (rc == SQLITE_OK) rc = writePending(error);
  if (rc == SQLITE_OK) rc = exec(db_, "COMMIT", error);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  unsaved_.clear();
  clearUnsaved_ = false;
  outbox_.saved();
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
#ifdef __EMSCRIPTEN__
  syncBrowserStore();
#endif
  return SQLITE_OK;
}

int PrefsStore::writePending(std::string* error) {
  if (clearUnsaved_) {
    const int rc = stepOnce(db_, clear_, error);
    if (rc != SQLITE_OK) return rc;
  }
  for (const std::string& key : unsaved_) {
    const int rc = writeRow(key, mirror_.at(key), error);
    if (rc != SQLITE_OK) return rc;
  }
  return outbox_.write(db_, error);
}

int PrefsStore::writeRow(const std::string& key, const PrefValue& value, std::string* error) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value.kind);
  switch (value.kind) {
    case PrefValue::Int: sqlite3_bind_int64(upsert_, 3, value.i); break;
    case PrefValue::Float: sqlite3_bind_double(upsert_, 3, value.f); break;
    case PrefValue::String:
      sqlite3_bind_text(upsert_, 3, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
      break;
  }
  return stepOnce(db_, upsert_, error);
}

// The save was deleted or moved while the game ran: write it anew at its path from the mirror.
bool PrefsStore::reopenAfterRemoval() {
  closeFile();
  clearUnsaved_ = true;
  for (const auto& entry : mirror_) unsaved_.insert(entry.first);
  outbox_.markAllUnsaved();
  if (auto failure = openFile(path_)) {
    keepInMemory("save " + path_ + " was removed while the game ran and cannot be written anew (" + failure->what +
                 "); progress stays in memory only this run");
    return false;
  }
  logLine("save " + path_ + " was removed while the game ran; wrote it anew from memory");
  return true;
}

}  // namespace dl
