#include "platform/store/PrefsSalvage.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/store/PercentEscape.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

const char* const kRange = "SELECT key, kind, value FROM prefs WHERE key >= ?1 ORDER BY key";
const size_t kMaxGaps = 1000;

// mode=ro reads through the write-ahead log; immutable=1 reads the main file exactly as it lies,
// without locks and without any log beside it.
std::string uri(const std::string& path, bool immutable) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return "file://" + percentEscape(ec ? path : absolute.string(), "/") +
         (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string columnBytes(sqlite3_stmt* st, int col) {
  const void* bytes = sqlite3_column_blob(st, col);
  const int size = sqlite3_column_bytes(st, col);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

PrefValue blank(PrefValue::Kind kind) {
  PrefValue v;
  v.kind = kind;
  return v;
}

// Where the ranges start: the empty key, every single byte and every pair of printable characters,
// so that a lost page hides no more than the keys it held itself.
std::vector<std::string> entryPoints() {
  std::vector<std::string> out{""};
  for (int a = 1; a < 256; ++a) out.push_back(std::string(1, static_cast<char>(a)));
  for (char a = ' '; a <= '~'; ++a)
    for (char b = ' '; b <= '~'; ++b) out.push_back(std::string{a, b});
  return out;
}

}  // namespace

PrefsSalvage::Result PrefsSalvage::read(const std::string& path) {
  Result out;
  std::set<std::string> bad;
  PrefsSalvage(out, bad).readFile(uri(path, false));
  PrefsSalvage(out, bad).readFile(uri(path, true));
  for (const auto& entry : out.rows) bad.erase(entry.first);
  out.undecodable = static_cast<int>(bad.size());
  return out;
}

std::optional<PrefValue> PrefsSalvage::decode(sqlite3_stmt* st, std::string* key) {
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) return std::nullopt;
  *key = columnBytes(st, 0);
  const int type = sqlite3_column_type(st, 2);
  switch (sqlite3_column_int64(st, 1)) {
    case PrefValue::Int: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      PrefValue v = blank(PrefValue::Int);
      v.i = sqlite3_column_int64(st, 2);
      return v;
    }
    case PrefValue::Float: {
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER && type != SQLITE_NULL) return std::nullopt;
      PrefValue v = blank(PrefValue::Float);
      v.f = type == SQLITE_NULL ? NAN : static_cast<float>(sqlite3_column_double(st, 2));  // NaN is stored as NULL
      return v;
    }
    case PrefValue::String: {
      if (type != SQLITE_TEXT) return std::nullopt;
      PrefValue v = blank(PrefValue::String);
      v.s = columnBytes(st, 2);
      return v;
    }
    default: return std::nullopt;
  }
}

void PrefsSalvage::readFile(const std::string& address) {
  sqlite3* db = nullptr;
  // writable_schema lets a read-only connection read a file shorter than its header claims.
  if (sqlite3_open_v2(address.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK)
    readRanges(db);
  sqlite3_close(db);
}

void PrefsSalvage::readRanges(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kRange, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return;
  }
  static const std::vector<std::string> points = entryPoints();
  for (const std::string& from : points) rangeFrom(st, from);
  // Past each gap: the keys just after the last one read before it, from the finest step up.
  // A start that fails lies in a lost page; the one that first reads again may have jumped over
  // keys of a readable page just after the last failure, so that failure is a gap of its own.
  for (size_t g = 0; g < gaps_.size() && g < kMaxGaps; ++g) {
    const std::string last = gaps_[g];
    std::string failed;
    for (const std::string& from : successors(last)) {
      if (rangeFrom(st, from) == Range::Failed) {
        failed = from;
        continue;
      }
      if (!failed.empty()) gaps_.push_back(failed);
      break;
    }
  }
  sqlite3_finalize(st);
}

// A range that fails after rows leaves a gap behind its last key.
PrefsSalvage::Range PrefsSalvage::rangeFrom(sqlite3_stmt* st, const std::string& from) {
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
  bool fresh = false;
  std::string last;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::string raw = columnBytes(st, 0);
    if (!seen_.insert(raw).second) return Range::Read;  // read before, and so is what follows it
    fresh = true;
    last = raw;
    std::string key;
    if (auto value = decode(st, &key)) {
      out_.rows.emplace(key, *value);
    } else {
      bad_.insert(raw);
    }
  }
  if (rc == SQLITE_DONE) return Range::Read;
  if (!fresh) return Range::Failed;
  gaps_.push_back(last);
  return Range::Read;
}

std::vector<std::string> PrefsSalvage::successors(const std::string& key) {
  std::vector<std::string> out{key + '\x01'};
  for (size_t i = key.size(); i-- > 0;)
    for (int c = static_cast<unsigned char>(key[i]) + 1; c < 256; ++c)
      out.push_back(key.substr(0, i) + static_cast<char>(c));
  return out;
}

}  // namespace dl
