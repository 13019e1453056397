#include "platform/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Log.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// Rollback journal, not WAL: one writer and tiny writes gain nothing from WAL, the save stays a single
// file between writes, and SQLite refuses to write (SQLITE_READONLY_DBMOVED) into a save that was
// deleted under us instead of silently writing into an unlinked file.
const char* const kSetup = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;";
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
const char* const kSelectAll = "SELECT key, kind, value FROM prefs";
const char* const kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
const char* const kClear = "DELETE FROM prefs";
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};
const int kBusyTimeoutMs = 2000;

bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  // SQLITE_ERROR here means our table is not readable as ours (wrong columns and the like).
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_ERROR;
}

std::string errorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// A file SQLite would not recognise is set aside before SQLite touches it, so a stray journal beside
// it is never played back into it.
bool looksLikeDatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // missing or unreadable: SQLite creates it or says why not
  char head[16] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 0) return true;  // an empty file is an empty database
  return in.gcount() == sizeof head && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}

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

std::string columnString(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  const int size = sqlite3_column_bytes(st, col);
  return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

PrefValue blank(PrefValue::Kind kind) {
  PrefValue v;
  v.kind = kind;
  return v;
}

// Strict about types: on a damaged page a row can decode into nonsense, and that must not pass as a value.
std::optional<PrefValue> readRow(sqlite3_stmt* st, std::string* key) {
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) return std::nullopt;
  *key = columnString(st, 0);
  const int type = sqlite3_column_type(st, 2);
  switch (sqlite3_column_int64(st, 1)) {
    case PrefValue::Int: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      PrefValue v = blank(PrefValue::Int);
      v.i = sqlite3_column_int64(st, 2);
      return v;
    }
    case PrefValue::Float: {
      if (type != SQLITE_FLOAT && type != SQLITE_NULL) return std::nullopt;
      PrefValue v = blank(PrefValue::Float);
      v.f = type == SQLITE_NULL ? NAN : static_cast<float>(sqlite3_column_double(st, 2));  // NaN is stored as NULL
      return v;
    }
    case PrefValue::String: {
      if (type != SQLITE_TEXT) return std::nullopt;
      PrefValue v = blank(PrefValue::String);
      v.s = columnString(st, 2);
      return v;
    }
    default:
      return std::nullopt;
  }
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

bool taken(const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(name, ec))) return true;
  for (const char* side : kSideFiles)
    if (fs::exists(fs::symlink_status(name + side, ec))) return true;
  return false;
}

std::string freeAsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// A journal left beside the fresh save would be played back into it, so one that cannot follow its
// database aside is removed.
void moveSideFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec))) return;
  fs::rename(from, to, ec);
  if (ec) fs::remove(from, ec);
}

std::string uriEscape(const std::string& path) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/._-~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// immutable=1: read the file exactly as it lies, without locks and without playing back a journal
// that came aside with it.
std::string readOnlyUri(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return "file://" + uriEscape(ec ? path : absolute.string()) + "?mode=ro&immutable=1";
}

}  // namespace

PrefsStore::PrefsStore(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  std::optional<Failure> failure = openFile();
  if (!failure) failure = loadMirror();
  if (!failure) return;
  closeFile();
  if (failure->damaged) {
    recoverFromDamage(failure->what);
  } else {
    logLine("cannot open save " + path_ + " (" + failure->what + "); progress stays in memory only this run");
  }
}

PrefsStore::~PrefsStore() { closeFile(); }

std::optional<PrefsStore::Failure> PrefsStore::openFile() {
  if (!looksLikeDatabase(path_)) return Failure{true, "not an SQLite database"};
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::optional<Failure> failure;
  if (rc != SQLITE_OK) {
    failure = Failure{isDamageCode(rc), errorText(db_, rc)};
  } else {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    bool damaged = false;
    if (auto problem = quickCheckProblem(db_, &damaged)) failure = Failure{damaged, *problem};
  }
  if (!failure && (sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK ||
                   sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK))
    failure = Failure{isDamageCode(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
  if (!failure) failure = prepareStatements();
  if (failure) closeFile();
  return failure;
}

std::optional<PrefsStore::Failure> PrefsStore::prepareStatements() {
  const unsigned keep = SQLITE_PREPARE_PERSISTENT;
  if (sqlite3_prepare_v3(db_, kUpsert, -1, keep, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, kClear, -1, keep, &clear_, nullptr) != SQLITE_OK)
    return Failure{isDamageCode(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
  return std::nullopt;
}

std::optional<PrefsStore::Failure> PrefsStore::loadMirror() {
  mirror_.clear();
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr);
  bool undecodable = false;
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key;
    auto value = readRow(st, &key);
    if (!value) {
      undecodable = true;
      break;
    }
    mirror_[key] = *value;
    rc = SQLITE_OK;
  }
  std::optional<Failure> failure;
  if (undecodable)
    failure = Failure{true, "a row that is not a saved value"};
  else if (rc != SQLITE_DONE)
    failure = Failure{isDamageCode(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_)};
  sqlite3_finalize(st);
  return failure;
}

void PrefsStore::closeFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(clear_);
  sqlite3_close(db_);
  upsert_ = clear_ = nullptr;
  db_ = nullptr;
}

void PrefsStore::recoverFromDamage(const std::string& why) {
  mirror_.clear();
  std::string moveError;
  const std::string aside = moveAside(&moveError);
  if (aside.empty()) {
    const int read = copyReadableRows(path_);
    logLine("save " + path_ + " is damaged (" + why + ") and cannot be moved aside (" + moveError +
            "); left it untouched, read " + std::to_string(read) + " entries, progress stays in memory only this run");
    return;
  }
  setAside_ = aside;
  const std::optional<Failure> fresh = openFile();
  const int recovered = copyReadableRows(aside);
  std::string line = "save " + path_ + " was damaged (" + why + "); moved it to " + aside + " and recovered " +
                     std::to_string(recovered) + " entries";
  if (fresh) line += "; cannot create a fresh save (" + fresh->what + "), progress stays in memory only this run";
  logLine(line);
}

std::string PrefsStore::moveAside(std::string* error) {
  const std::string aside = freeAsideName(path_);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    *error = ec.message();
    return "";
  }
  for (const char* side : kSideFiles) moveSideFile(path_ + side, aside + side);
  return aside;
}

int PrefsStore::copyReadableRows(const std::string& source) {
  sqlite3* src = nullptr;
  sqlite3_stmt* st = nullptr;
  int copied = 0;
  // writable_schema lets a read-only connection read a file shorter than its header claims.
  if (sqlite3_open_v2(readOnlyUri(source).c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
          SQLITE_OK &&
      sqlite3_exec(src, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(src, kSelectAll, -1, &st, nullptr) == SQLITE_OK) {
    // Stop at the first error or undecodable row: nothing past a damaged page can be trusted.
    std::string key;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto value = readRow(st, &key);
      if (!value) break;
      mirror_[key] = *value;
      unsaved_.insert(key);
      ++copied;
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(src);
  saveRecovered();
  return copied;
}

void PrefsStore::saveRecovered() {
  if (!db_) {
    unsaved_.clear();
    return;
  }
  if (unsaved_.empty()) return;
  // One transaction: one sync for the whole copy instead of one per row.
  std::string error;
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK && flush(&error) == SQLITE_OK &&
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  for (const auto& entry : mirror_) unsaved_.insert(entry.first);  // retried with the next write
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

void PrefsStore::set(const std::string& key, const PrefValue& value) {
  mirror_[key] = value;
  unsaved_.insert(key);
  persist();
}

// The mirror always holds the running game's truth; what failed to reach the disk stays marked and
// goes out with the next write that works.
void PrefsStore::persist() {
  std::string error;
  int rc = flush(&error);
  if (rc == SQLITE_READONLY_DBMOVED && reopenAfterRemoval()) rc = flush(&error);
  if (rc == SQLITE_OK) {
    failing_ = false;
    return;
  }
  if (!failing_) logLine("cannot write save " + path_ + " (" + error + "); the change is kept in memory");
  failing_ = true;
}

int PrefsStore::flush(std::string* error) {
  if (!db_) {
    unsaved_.clear();
    clearUnsaved_ = false;
    return SQLITE_OK;
  }
  if (clearUnsaved_) {
    const int rc = stepOnce(db_, clear_, error);
    if (rc != SQLITE_OK) return rc;
    clearUnsaved_ = false;
  }
  while (!unsaved_.empty()) {
    auto it = unsaved_.begin();
    const int rc = writeRow(*it, mirror_.at(*it), error);
    if (rc != SQLITE_OK) return rc;
    unsaved_.erase(it);
  }
  return SQLITE_OK;
}

int PrefsStore::writeRow(const std::string& key, const PrefValue& value, std::string* error) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value.kind);
  switch (value.kind) {
    case PrefValue::Int:
      sqlite3_bind_int64(upsert_, 3, value.i);
      break;
    case PrefValue::Float:
      sqlite3_bind_double(upsert_, 3, value.f);
      break;
    case PrefValue::String:
      sqlite3_bind_text(upsert_, 3, value.s.data(), static_cast<int>(value.s.size()), SQLITE_TRANSIENT);
      break;
  }
  return stepOnce(db_, upsert_, error);
}

// The save was deleted or moved while the game ran: write it anew at its path from the mirror.
bool PrefsStore::reopenAfterRemoval() {
  closeFile();
  if (openFile()) return false;
  logLine("save " + path_ + " was removed while the game ran; writing it anew from memory");
  clearUnsaved_ = true;
  for (const auto& entry : mirror_) unsaved_.insert(entry.first);
  return true;
}

}  // namespace dl
