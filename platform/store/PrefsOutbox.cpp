/*
 * Keeps cloud writes in memory, one row per path, and mirrors the changes into the cloud_outbox
 * table. Every change marks its path in unsaved_, and write() later turns each mark into an upsert
 * if the row still exists or a delete if it is gone. write() neither opens a transaction nor
 * clears the marks: PrefsStore calls saved() only after its COMMIT, so a rollback leaves
 * everything marked for the next try.
 */
#include "platform/store/PrefsOutbox.h"

#include <sqlite3.h>

#include <algorithm>

namespace dl {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS cloud_outbox(path TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, "
    "seq INTEGER NOT NULL) WITHOUT ROWID";
const char* const kSelect = "SELECT path, value, seq FROM cloud_outbox";
const char* const kUpsert = "INSERT OR REPLACE INTO cloud_outbox(path, value, seq) VALUES(?1, ?2, ?3)";
const char* const kErase = "DELETE FROM cloud_outbox WHERE path = ?1";

std::string column(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(st, col)))
              : std::string();
}

// Must run before the statement is reset or finalized, while the connection still holds the error
// of the call that failed.
int failed(sqlite3* db, std::string* error) {
  if (error) *error = sqlite3_errmsg(db);
  return sqlite3_extended_errcode(db);
}

int step(sqlite3* db, sqlite3_stmt* st, std::string* error) {
  const int rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : failed(db, error);
  sqlite3_reset(st);
  return rc;
}

void bindText(sqlite3_stmt* st, int at, const std::string& text) {
  sqlite3_bind_text(st, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void PrefsOutbox::queue(const std::string& path, const std::string& value) {
  // Queuing a path again replaces its row and moves it to the back of the order: a path at seq 3
  // queued again when nextSeq_ is 8 becomes seq 8.
  rows_[path] = CloudWrite{path, value, nextSeq_++};
  unsaved_.insert(path);
}

bool PrefsOutbox::confirm(const std::string& path, const std::string& value) {
  auto it = rows_.find(path);
  // If "5" was sent and "6" queued meanwhile, confirming "5" changes nothing, so the newer value
  // still waits.
  if (it == rows_.end() || it->second.value != value) return false;
  rows_.erase(it);
  unsaved_.insert(path);
  return true;
}

void PrefsOutbox::drop(const std::string& prefix, std::int64_t upTo) {
  // The map is sorted by path, so the paths sharing a prefix lie side by side from lower_bound on;
  // an empty prefix matches every row.
  for (auto it = rows_.lower_bound(prefix); it != rows_.end() && startsWith(it->first, prefix);) {
    if (it->second.seq > upTo) {
      ++it;
      continue;
    }
    // Marked before the erase, which destroys the key that it->first refers to.
    unsaved_.insert(it->first);
    it = rows_.erase(it);
  }
}

std::vector<CloudWrite> PrefsOutbox::under(const std::string& prefix) const {
  std::vector<CloudWrite> out;
  for (auto it = rows_.lower_bound(prefix); it != rows_.end() && startsWith(it->first, prefix); ++it)
    out.push_back(it->second);
  std::sort(out.begin(), out.end(), [](const CloudWrite& a, const CloudWrite& b) { return a.seq < b.seq; });
  return out;
}

int PrefsOutbox::count(const std::string& prefix) const {
  int n = 0;
  for (auto it = rows_.lower_bound(prefix); it != rows_.end() && startsWith(it->first, prefix); ++it) ++n;
  return n;
}

void PrefsOutbox::markAllUnsaved() {
  for (const auto& entry : rows_) unsaved_.insert(entry.first);
}

// Rows already waiting in memory (carried over a recovery) stay; the file's join them.
int PrefsOutbox::load(sqlite3* db, std::string* error) {
  sqlite3_stmt* st = nullptr;
  bool exists = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'cloud_outbox'", -1, &st, nullptr) == SQLITE_OK)
    exists = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  if (!exists) return SQLITE_OK;
  if (sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr) != SQLITE_OK) return failed(db, error);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    CloudWrite w{column(st, 0), column(st, 1), sqlite3_column_int64(st, 2)};
    // Numbering goes on after the highest one loaded: with a stored seq of 7, the next queued
    // write gets at least 8.
    nextSeq_ = std::max(nextSeq_, w.seq + 1);
    // emplace leaves an existing row alone, so a path already in memory keeps its value and seq.
    rows_.emplace(w.path, w);
  }
  rc = rc == SQLITE_DONE ? SQLITE_OK : failed(db, error);
  sqlite3_finalize(st);
  return rc;
}

// The table is made with the first write that waits, so a save that never had one keeps its old
// shape; the statements live for one transaction, as the table may go with a rollback.
int PrefsOutbox::write(sqlite3* db, std::string* error) {
  if (unsaved_.empty()) return SQLITE_OK;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  int rc = SQLITE_OK;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kErase, -1, &erase, nullptr) != SQLITE_OK)
    rc = failed(db, error);
  for (auto path = unsaved_.begin(); rc == SQLITE_OK && path != unsaved_.end(); ++path) {
    auto it = rows_.find(*path);
    // Deleting a path that never reached the table still succeeds, so a write queued and confirmed
    // between two commits does no harm.
    if (it == rows_.end()) {
      bindText(erase, 1, *path);
      rc = step(db, erase, error);
    } else {
      bindText(upsert, 1, *path);
      bindText(upsert, 2, it->second.value);
      sqlite3_bind_int64(upsert, 3, it->second.seq);
      rc = step(db, upsert, error);
    }
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(erase);
  return rc;
}

}  // namespace dl
