#pragma once

class Database;

// The tables, and the steps from each version of them to the next. The version lives in the table
// schema_version; a file of the first version's shape made before that table existed is taken for
// version 1. Every step runs in one transaction with the version it reaches.
namespace Schema {
constexpr int kVersion = 3;
// Brings the database up to kVersion; throws when it is newer than this server knows.
void migrate(Database& db);
}  // namespace Schema
