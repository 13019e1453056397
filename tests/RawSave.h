#pragma once
// Rewrites a stored value behind the game's back, as another program or a damaged disk might:
// values the game itself never writes (a 64-bit int) can only get in this way.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

inline void overwriteStoredInt(const std::string& path, const std::string& key, std::int64_t value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &st, nullptr), SQLITE_OK);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, value);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  EXPECT_EQ(sqlite3_changes(db), 1) << "no row " << key << " to overwrite";
  sqlite3_finalize(st);
  sqlite3_close(db);
}
