#pragma once

#include <string>

class Database;

// Where the token secret comes from: a file the operator gives (every server over one database
// the same), else, for an SQLite file, one made at the first start beside it ("<db>.secret",
// readable by its owner only). Its bytes are never logged. A PostgreSQL database needs the file:
// a secret kept in the database itself would tell a copy of it everything.
namespace TokenSecret {
constexpr std::size_t kShortest = 16;
// The file's bytes, less a trailing line end; throws when it cannot be read or is too short.
std::string fromFile(const std::string& path);
// "<db>.secret", made with 32 random bytes when it is not there yet.
std::string besideFile(const std::string& dbPath);
// Why a server over PostgreSQL without a file does not start, and, when an earlier server kept
// the secret in the table token_secret, how to move it into a file.
std::string missingFile(Database& db);
}  // namespace TokenSecret
