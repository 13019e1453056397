#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>
#include <stdexcept>
#include <vector>

#include "server/StorageError.h"

namespace {

// The type oids of the parameters we bind: libpq then needs no guess from the statement.
constexpr Oid kBytea = 17, kInt8 = 20, kText = 25;

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// libpq's messages run over lines; the log has one line per event.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Throws what the failed result means: a conflict to retry, a lost link, or a plain error.
[[noreturn]] void fail(PGconn* conn, const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string code = state ? state : "";
  const std::string why =
      "postgresql: " +
      oneLine(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result) : PQerrorMessage(conn));
  if (code == "40001" || code == "40P01") throw StorageConflict(why);
  if (PQstatus(conn) != CONNECTION_OK || code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0)
    throw StorageUnavailable(why);
  throw std::runtime_error(why);
}

Result checked(PGconn* conn, PGresult* raw) {
  Result result(raw);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(conn, result.get());
  return result;
}

// Statements a connection keeps prepared at most; past that they are all let go (a statement's
// text holds no data, so there are few, but a list of n placeholders is one per n).
constexpr std::size_t kMostPrepared = 512;

class PgStatement : public Statement::Impl {
 public:
  PgStatement(PgConnection& link, PGconn* conn, std::string_view sql)
      : link_(link), conn_(conn), sql_(PgConnection::numbered(sql)) {}

  void bindText(int index, std::string_view text) override { set(index, std::string(text), kText, 0); }
  void bindInteger(int index, std::int64_t value) override { set(index, std::to_string(value), kInt8, 0); }
  void bindBlob(int index, std::string_view bytes) override { set(index, std::string(bytes), kBytea, 1); }

  bool step() override {
    if (!result_) {
      run();
      row_ = 0;
    } else {
      ++row_;
    }
    return row_ < PQntuples(result_.get());
  }

  std::string text(int column) const override {
    const char* value = PQgetvalue(result_.get(), row_, column);
    if (PQftype(result_.get(), column) != kBytea) return std::string(value, PQgetlength(result_.get(), row_, column));
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    std::string out(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return out;
  }

  std::int64_t integer(int column) const override {
    const char* value = PQgetvalue(result_.get(), row_, column);
    std::int64_t out = 0;
    std::from_chars(value, value + PQgetlength(result_.get(), row_, column), out);
    return out;
  }

  bool isNull(int column) const override { return PQgetisnull(result_.get(), row_, column) != 0; }

 private:
  struct Param {
    std::string value;
    Oid type = kText;
    int format = 0;
  };

  void set(int index, std::string value, Oid type, int format) {
    if (index < 1) throw std::invalid_argument("parameters count from 1");
    if (params_.size() < static_cast<std::size_t>(index)) params_.resize(static_cast<std::size_t>(index));
    params_[static_cast<std::size_t>(index) - 1] = {std::move(value), type, format};
  }

  void run() {
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const auto& p : params_) {
      types.push_back(p.type);
      values.push_back(p.value.data());
      lengths.push_back(static_cast<int>(p.value.size()));
      formats.push_back(p.format);
    }
    result_ = checked(conn_, link_.run(sql_, static_cast<int>(params_.size()), types.data(), values.data(),
                                       lengths.data(), formats.data()));
  }

  PgConnection& link_;
  PGconn* conn_;
  std::string sql_;
  std::vector<Param> params_;
  Result result_;
  int row_ = 0;
};

void quiet(void*, const char*) {}

}  // namespace

PgConnection::PgConnection(std::string url) : url_(std::move(url)) { open(); }

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::isUrl(std::string_view text) {
  return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string PgConnection::numbered(std::string_view sql) {
  std::string out;
  int next = 1;
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      out += "$" + std::to_string(next++);
      continue;
    }
    out += c;
  }
  return out;
}

// The URL is never part of a message: it may hold a password.
void PgConnection::open() {
  PQfinish(conn_);
  prepared_.clear();
  conn_ = PQconnectdb(url_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string why = conn_ ? oneLine(PQerrorMessage(conn_)) : "out of memory";
    throw StorageUnavailable("cannot open the PostgreSQL database: " + why);
  }
  // CREATE … IF NOT EXISTS and the like would print their notices on standard error.
  PQsetNoticeProcessor(conn_, quiet, nullptr);
  // Compiling a plan costs more than any of our short queries takes; the board's top ten, whose
  // estimate is high, would pay it on every read.
  // A sequential scan makes a SERIALIZABLE transaction conflict with every write to that table,
  // so the planner takes an index wherever there is one, even for a table of a few rows.
  exec("SET jit = off; SET enable_seqscan = off");
}

std::unique_ptr<Statement::Impl> PgConnection::prepare(std::string_view sql) {
  return std::make_unique<PgStatement>(*this, conn_, sql);
}

// The parameters' types are part of the key: the statement is planned for them.
const std::string& PgConnection::preparedName(const std::string& sql, int count, const unsigned* types) {
  std::string key(reinterpret_cast<const char*>(types), static_cast<std::size_t>(count) * sizeof(Oid));
  key += sql;
  if (const auto found = prepared_.find(key); found != prepared_.end()) return found->second;
  if (prepared_.size() >= kMostPrepared) {
    exec("DEALLOCATE ALL");
    prepared_.clear();
  }
  std::string name = "dl" + std::to_string(prepared_.size());
  checked(conn_, PQprepare(conn_, name.c_str(), sql.c_str(), count, types));
  return prepared_.emplace(std::move(key), std::move(name)).first->second;
}

pg_result* PgConnection::run(const std::string& sql, int count, const unsigned* types, const char* const* values,
                             const int* lengths, const int* formats) {
  const std::string& name = preparedName(sql, count, types);
  return PQexecPrepared(conn_, name.c_str(), count, values, lengths, formats, 0);
}

// Locked writes see each other's commits statement by statement, and take the locks that order them.
void PgConnection::begin(Isolation isolation) {
  exec(isolation == Isolation::Locked ? "BEGIN ISOLATION LEVEL READ COMMITTED" : "BEGIN ISOLATION LEVEL SERIALIZABLE");
}

void PgConnection::exec(const std::string& sql) { checked(conn_, PQexec(conn_, sql.c_str())); }

void PgConnection::rollback() noexcept { PQclear(PQexec(conn_, "ROLLBACK")); }

bool PgConnection::lost() const { return PQstatus(conn_) != CONNECTION_OK; }

bool PgConnection::reopen() {
  try {
    open();
    return true;
  } catch (const StorageUnavailable&) {
    return false;
  }
}
