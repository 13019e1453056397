#include "server/JsonTree.h"

#include <algorithm>
#include <cstdlib>

using nlohmann::json;

namespace {

std::string joined(const JsonTree::Path& path, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? "/" : "") + path[i];
  return out;
}

std::string joined(const JsonTree::Path& path) { return joined(path, path.size()); }

// The keys hosted trees refuse, so a record moves between them and us unchanged.
bool validKey(std::string_view key) {
  // The limit counts bytes, not characters.
  if (key.empty() || key.size() > 768) return false;
  return std::none_of(key.begin(), key.end(), [](char c) {
    // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they would
    // be refused as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
           std::string_view(".$#[]/").find(c) != std::string_view::npos;
  });
}

// "0", "7", "12" but not "07" or "-1": the keys that may turn an object into an array.
std::optional<std::size_t> arrayIndex(const std::string& key) {
  // At most nine digits keep the number, up to 999999999, within a 32-bit unsigned long.
  if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return static_cast<std::size_t>(std::strtoul(key.c_str(), nullptr, 10));
}

// Hosted trees answer an object whose keys are all small integers as an array with null holes,
// when more than half of the slots up to the largest key are filled.
void arrayify(json& node) {
  if (!node.is_object()) return;
  std::size_t largest = 0;
  bool integers = true;
  for (auto& [key, child] : node.items()) {
    arrayify(child);
    const auto index = arrayIndex(key);
    if (!index) integers = false;
    else largest = std::max(largest, *index);
  }
  // Keys 0, 1 and 3 give 6 > 4 and become an array with a null at 2; keys 0 and 5 give 4 <= 6 and
  // stay an object. The test also bounds the loop below, since a lone huge key never passes it.
  if (!integers || node.empty() || 2 * node.size() <= largest + 1) return;
  json array = json::array();
  for (std::size_t i = 0; i <= largest; ++i) {
    auto it = node.find(std::to_string(i));
    array.push_back(it == node.end() ? json(nullptr) : std::move(*it));
  }
  node = std::move(array);
}

// Returns the subtree query's bounds: every path below `prefix` starts with "prefix/", and "0"
// is the character right after "/".
void bindSubtree(Statement& q, int first, const std::string& prefix) {
  // Fills three placeholders in a row. For a/b the range runs from a/b/ up to but not including
  // a/b0, which takes in a/b/c and leaves out the sibling a/bc.
  q.bind(first, prefix).bind(first + 1, prefix + "/").bind(first + 2, prefix + "0");
}

}  // namespace

std::optional<JsonTree::Path> JsonTree::parsePath(std::string_view text) {
  Path path;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view key = text.substr(start, end - start);
    // Empty keys are skipped, so a//b/ gives {a, b} and an empty text gives the root. The root is
    // an empty path, which differs from the nothing returned for a bad key.
    if (!key.empty()) {
      if (!validKey(key)) return std::nullopt;
      path.emplace_back(key);
    }
    start = end + 1;
  }
  return path;
}

bool JsonTree::depthWithin(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside a string don't count, and a backslash hides the character after it, so an
    // escaped quote doesn't end the string.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return false;
    } else if ((c == '}' || c == ']') && depth > 0) {
      // Bracket kinds aren't matched here; the parser does that. The depth > 0 test keeps a stray
      // closer from wrapping the unsigned counter.
      --depth;
    }
  }
  return true;
}

json JsonTree::get(const Path& path) {
  json out;
  db_.read([&](Database& db) { out = read(db, path); });
  return out;
}

void JsonTree::put(const Path& path, const json& value, const Guard& guard) {
  db_.write(
      [&](Database& db) {
        if (guard) guard(db);
        lock(db, path);
        replace(db, path, value);
        checkRecord(db, path);
      },
      Isolation::Locked);
}

void JsonTree::patch(const Path& path, const json& children, const Guard& guard) {
  if (!children.is_object()) throw Refusal(400, "Invalid data; a PATCH body must be an object.");
  db_.write(
      [&](Database& db) {
        if (guard) guard(db);
        lock(db, path);
        for (const auto& [key, value] : children.items()) {
          const auto below = parsePath(key);
          if (!below || below->empty()) throw Refusal(400, "Invalid key in the PATCH body.");
          Path full = path;
          full.insert(full.end(), below->begin(), below->end());
          replace(db, full, value);
          checkRecord(db, full);
        }
      },
      Isolation::Locked);
}

void JsonTree::remove(const Path& path, const Guard& guard) {
  db_.write(
      [&](Database& db) {
        if (guard) guard(db);
        removeIn(db, path);
      },
      Isolation::Locked);
}

void JsonTree::removeIn(Database& db, const Path& path) {
  lock(db, path);
  replace(db, path, nullptr);
}

// Two writes meet only where one path lies along the other, so a write takes its record (or the
// shorter path it writes) for itself and each node above it shared: writes of different records
// go side by side, and one above them waits for them all. On PostgreSQL only: SQLite writes one at a time.
void JsonTree::lock(Database& db, const Path& path) const {
  if (db.dialect() != Dialect::Postgres) return;
  const std::size_t own = std::min(path.size(), limits_.recordDepth);
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < own; ++i) sql += "pg_advisory_xact_lock_shared(hashtextextended(?, 0)), ";
  sql += "pg_advisory_xact_lock(hashtextextended(?, 0))";
  auto q = db.prepare(sql);
  for (std::size_t i = 0; i <= own; ++i) q.bind(static_cast<int>(i) + 1, "tree:" + joined(path, i));
  q.run();
}

// One statement, so that a read outside a write sees one whole state of the tree. A leaf is the
// only row at or below its own path.
json JsonTree::read(Database& db, const Path& path) const {
  const std::string prefix = joined(path);
  auto q = path.empty() ? db.prepare("SELECT path, value FROM tree")
                        : db.prepare("SELECT path, value FROM tree WHERE path = ? OR (path >= ? AND path < ?)");
  if (!path.empty()) bindSubtree(q, 1, prefix);
  json out;
  while (q.step()) {
    if (q.text(0) == prefix) return json::parse(q.text(1));
    json* node = &out;
    const auto rel = parsePath(q.text(0).substr(prefix.size()));
    for (const auto& key : rel.value_or(Path{})) {
      if (!node->is_null() && !node->is_object()) break;
      node = &(*node)[key];
    }
    *node = json::parse(q.text(1));
  }
  arrayify(out);
  return out;
}

void JsonTree::replace(Database& db, const Path& path, const json& value) const {
  const std::string prefix = joined(path);
  if (path.empty()) {
    db.prepare("DELETE FROM tree").run();
  } else {
    // The node with all below it, and any leaf above it: a value written below a leaf replaces it.
    std::string sql = "DELETE FROM tree WHERE path = ? OR (path >= ? AND path < ?)";
    if (path.size() > 1) {
      sql += " OR path IN (?";
      for (std::size_t i = 2; i < path.size(); ++i) sql += ", ?";
      sql += ")";
    }
    auto q = db.prepare(sql);
    bindSubtree(q, 1, prefix);
    for (std::size_t i = 1; i < path.size(); ++i) q.bind(static_cast<int>(i) + 3, joined(path, i));
    q.run();
  }
  Path walk = path;
  insertLeaves(db, walk, value);
}

void JsonTree::insertLeaves(Database& db, Path& path, const json& value) const {
  // Path and nesting count together: 3 segments plus 30 levels make 33 and are refused, although
  // the body alone passes a 32-level scan.
  if (path.size() > limits_.maxDepth) throw Refusal(400, "Data nests deeper than 32 levels.");
  auto descend = [&](const std::string& key, const json& child) {
    if (!validKey(key)) throw Refusal(400, "Invalid data; a key holds a character that keys may not hold.");
    path.push_back(key);
    insertLeaves(db, path, child);
    path.pop_back();
  };
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) descend(key, child);
  } else if (value.is_array()) {
    // [5,null,7] at a becomes the rows a/0 and a/2. On reading, arrayify sees 2 keys with largest
    // 2, and 4 > 3 restores the array with its hole.
    for (std::size_t i = 0; i < value.size(); ++i) descend(std::to_string(i), value[i]);
  } else if (!value.is_null()) {
    if (path.empty()) throw Refusal(400, "Invalid data; the root holds children only.");
    // dump keeps the quotes of a string, so read can parse the text back to the same type.
    db.prepare("INSERT INTO tree (path, value) VALUES (?, ?)").bind(1, joined(path)).bind(2, value.dump()).run();
  }
}

void JsonTree::checkRecord(Database& db, const Path& path) const {
  // With a recordDepth of 3, a write at a/b/c/d/e measures a/b/c, while a shorter path is measured
  // at its own node.
  const Path record(path.begin(), path.begin() + static_cast<long>(std::min(path.size(), limits_.recordDepth)));
  if (read(db, record).dump().size() > limits_.maxRecordBytes)
    throw Refusal(413, "The record would grow beyond 256 KiB.");
}
