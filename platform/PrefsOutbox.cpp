/*
 * Keeps cloud writes in memory, one row per path, and mirrors them into an SQLite table. Changes
 * touch only rows_ and mark the path in unsaved_; write later brings the table in line through the
 * statements that prepare made, so prepare has to succeed first. Sequence numbers preserve
 * queueing order, and load raises the counter past those it reads.
 */
#include "platform/PrefsOutbox.h"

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
  // Taking the length from SQLite keeps text with embedded zero bytes whole.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(st, col)))
              : std::string();
}

int failed(sqlite3* db, std::string* error) {
  if (error) *error = sqlite3_errmsg(db);
  return sqlite3_extended_errcode(db);
}

int step(sqlite3* db, sqlite3_stmt* st, std::string* error) {
  const int rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : failed(db, error);
  // Without the reset, the next bind on this reused statement would be refused.
  sqlite3_reset(st);
  return rc;
}

void bindText(sqlite3_stmt* st, int at, const std::string& text) {
  sqlite3_bind_text(st, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void PrefsOutbox::queue(const std::string& path, const std::string& value) {
  // Queueing a path again replaces its value and takes a new number, moving it to the back of the
  // order.
  rows_[path] = CloudWrite{path, value, nextSeq_++};
  unsaved_.insert(path);
}

bool PrefsOutbox::confirm(const std::string& path, const std::string& value) {
  auto it = rows_.find(path);
  // Comparing values protects a newer write: with "4" queued over "3", confirming "3" returns
  // false and "4" stays.
  if (it == rows_.end() || it->second.value != value) return false;
  rows_.erase(it);
  unsaved_.insert(path);
  return true;
}

void PrefsOutbox::drop(const std::string& prefix, std::int64_t upTo) {
  // The map is sorted, so paths sharing a prefix are adjacent and the scan ends at the first
  // mismatch. The limit is inclusive: with upTo 5, rows numbered 3 and 5 go and 6 stays.
  for (auto it = rows_.lower_bound(prefix); it != rows_.end() && startsWith(it->first, prefix);) {
    if (it->second.seq > upTo) {
      ++it;
      continue;
    }
    // Marked before the erase, which destroys the key it refers to.
    unsaved_.insert(it->first);
    it = rows_.erase(it);
  }
}

std::vector<CloudWrite> PrefsOutbox::under(const std::string& prefix) const {
  std::vector<CloudWrite> out;
  for (auto it = rows_.lower_bound(prefix); it != rows_.end() && startsWith(it->first, prefix); ++it)
    out.push_back(it->second);
  // The map yields path order; callers get queueing order.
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

int PrefsOutbox::prepare(sqlite3* db, std::string* error) {
  close();
  const unsigned keep = SQLITE_PREPARE_PERSISTENT;
  // The table must exist before statements naming it can be prepared.
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, kUpsert, -1, keep, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, kErase, -1, keep, &erase_, nullptr) != SQLITE_OK)
    return failed(db, error);
  return SQLITE_OK;
}

// Rows already waiting in memory (carried over a recovery) stay; the file's join them.
int PrefsOutbox::load(sqlite3* db, std::string* error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr) != SQLITE_OK) return failed(db, error);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    CloudWrite w{column(st, 0), column(st, 1), sqlite3_column_int64(st, 2)};
    // A stored row numbered 7 makes the next queued write at least 8.
    nextSeq_ = std::max(nextSeq_, w.seq + 1);
    // emplace leaves an existing entry alone, so the value in memory wins over the file's.
    rows_.emplace(w.path, w);
  }
  rc = rc == SQLITE_DONE ? SQLITE_OK : failed(db, error);
  sqlite3_finalize(st);
  return rc;
}

int PrefsOutbox::write(sqlite3* db, std::string* error) {
  for (const std::string& path : unsaved_) {
    auto it = rows_.find(path);
    int rc = SQLITE_OK;
    // A marked path with no row was confirmed or dropped, so its stored row is deleted.
    if (it == rows_.end()) {
      bindText(erase_, 1, path);
      rc = step(db, erase_, error);
    } else {
      bindText(upsert_, 1, path);
      bindText(upsert_, 2, it->second.value);
      sqlite3_bind_int64(upsert_, 3, it->second.seq);
      rc = step(db, upsert_, error);
    }
    if (rc != SQLITE_OK) return rc;
  }
  // The marks remain even on success; writing them again gives the same table.
  return SQLITE_OK;
}

void PrefsOutbox::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  // Nulling makes a repeated close harmless, as finalizing null does nothing.
  upsert_ = erase_ = nullptr;
}

}  // namespace dl
