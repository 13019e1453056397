#pragma once

#include <string>

class Database;

// Where the token secret comes from: a file the operator gives (every server over one database
// the same), else, for an SQLite file, one made at the first start beside it ("<db>.secret",
// readable by its owner only), else one kept in the PostgreSQL database itself. Its bytes are
// never logged.
namespace TokenSecret {
constexpr std::size_t kShortest = 16;
// The file's bytes, less a trailing line end; throws when it cannot be read or is too short.
std::string fromFile(const std::string& path);
// "<db>.secret", made with 32 random bytes when it is not there yet.
std::string besideFile(const std::string& dbPath);
// The secret in the table token_secret, made by the first server that asks.
std::string inDatabase(Database& db);
}  // namespace TokenSecret
