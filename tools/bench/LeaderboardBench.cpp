// The leaderboard at scale: fills a board with N players (scores spread with ties) on an SQLite
// file or a PostgreSQL database, then times what a player's GET of the board does, the top ten
// with their ranks and the player's own rank, for players at the top, the middle and the bottom.
// Prints the query plans and one JSON line of milliseconds (the median of the runs).
//
//   dustline_leaderboard_bench [--db FILE|URL] [--rows N] [--runs R]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/Database.h"
#include "server/Games.h"
#include "server/Secrets.h"

namespace {

const char* kBoard = "leaderboard_total_score";

// Players p0 … p(N-1); p0 has the best score, and every score is shared by ten players.
void fill(Database& db, std::int64_t rows) {
  const bool pg = db.dialect() == Dialect::Postgres;
  const std::string numbers = pg ? "SELECT n FROM generate_series(0, ? - 1) AS n"
                                 : "WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n + 1 < ?) "
                                   "SELECT n FROM c";
  db.write([&](Database& d) {
    d.prepare("INSERT INTO accounts (uid, email, display_name, password_hash, created) SELECT 'p' || n, "
              "'p' || n || '@bench.example', 'Player ' || n, 'x', 0 FROM (" +
              numbers + ") AS s")
        .bind(1, rows)
        .run();
    d.prepare("INSERT INTO scores (board, uid, score, at) SELECT ?, 'p' || n, ? - n / 10, n FROM (" + numbers +
              ") AS s")
        .bind(1, kBoard)
        .bind(2, rows)
        .bind(3, rows)
        .run();
  });
  db.read([&](Database& d) { d.exec(pg ? "VACUUM ANALYZE scores" : "ANALYZE"); });
}

void explain(Database& db, const std::string& sql, const std::string& uid) {
  const bool pg = db.dialect() == Dialect::Postgres;
  db.read([&](Database& d) {
    auto q = d.prepare((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql);
    q.bind(1, kBoard);
    if (!uid.empty()) q.bind(2, uid);
    else q.bind(2, std::int64_t{Games::kTopRows});
    std::cerr << "plan of: " << sql << "\n";
    while (q.step()) std::cerr << "  " << q.text(pg ? 0 : 3) << "\n";
  });
}

double medianMs(int runs, const std::function<void()>& fn) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string where;
  std::int64_t rows = 1'000'000;
  int runs = 9;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--db") where = value;
    else if (arg == "--rows") rows = std::max<std::int64_t>(10, std::atoll(value.c_str()));
    else if (arg == "--runs") runs = std::max(1, std::atoi(value.c_str()));
  }
  if (!Secrets::init()) return 1;
  const bool temporary = where.empty();
  if (temporary)
    where = (std::filesystem::temp_directory_path() / ("dustline-board-" + std::to_string(::getpid()) + ".db")).string();
  nlohmann::json out = {{"rows", rows}};
  try {
    Database db(where);
    out["backend"] = db.dialect() == Dialect::Postgres ? "postgresql" : "sqlite";
    bool empty = true;
    db.read([&](Database& d) { empty = !d.prepare("SELECT 1 FROM accounts LIMIT 1").step(); });
    if (!empty) throw std::runtime_error("the database holds accounts; the bench fills an empty one");
    const auto t0 = std::chrono::steady_clock::now();
    fill(db, rows);
    out["fill_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Games games(db, [] { return std::int64_t{1'800'000'000}; }, GameSettings::load(DUSTLINE_BENCH_GAMES));
    explain(db,
            "SELECT s.score, (SELECT COUNT(*) FROM scores b WHERE b.board = s.board AND b.score > s.score) + 1 "
            "FROM scores s WHERE s.board = ? AND s.uid = ?",
            "p" + std::to_string(rows - 1));
    explain(db,
            "SELECT s.score, a.display_name, s.uid, (SELECT COUNT(*) FROM scores b WHERE b.board = s.board AND "
            "b.score > s.score) + 1 FROM scores s JOIN accounts a ON a.uid = s.uid WHERE s.board = ? "
            "ORDER BY s.score DESC, s.at, s.uid LIMIT ?",
            "");
    for (const auto& [name, n] : {std::pair{"top", std::int64_t{0}}, {"middle", rows / 2}, {"bottom", rows - 1}}) {
      const User user{"p" + std::to_string(n), "", ""};
      std::int64_t rank = 0;
      out["board_ms"][name] = medianMs(runs, [&] { rank = games.scores(user, kBoard).body["own"]["rank"]; });
      out["rank"][name] = rank;
    }
    db.write([](Database& d) { d.exec("DELETE FROM scores; DELETE FROM accounts"); });
  } catch (const std::exception& e) {
    out["error"] = e.what();
  }
  if (temporary)
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(where + suffix);
  std::cout << out.dump() << std::endl;
  return out.contains("error") ? 1 : 0;
}
