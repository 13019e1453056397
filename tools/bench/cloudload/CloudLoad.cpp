// dustline_cloud_load: throughput and latency of dustline-cloud under C clients that each loop
// over their own record on one kept-alive connection, with K instances over one database, and
// beside it a plain handler over the same HTTP library and SQLite. See --help, and the README's
// benchmarks.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "tools/bench/cloudload/BeastBaseline.h"
#include "tools/bench/cloudload/CloudInstances.h"
#include "tools/bench/cloudload/HttplibBaseline.h"
#include "tools/bench/cloudload/LoadAccount.h"
#include "tools/bench/cloudload/LoadOptions.h"
#include "tools/bench/cloudload/LoadRun.h"
#include "tools/bench/cloudload/LoadSchema.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::atomic<bool> interrupted{false};

// SIGINT and SIGTERM end the current run early; the instances are then stopped as usual.
void watchStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int signal = 0;
    sigwait(&set, &signal);
    interrupted = true;
  }).detach();
}

// A folder of this run's own for the logs and the default database, removed at the end.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string name = (fs::temp_directory_path() / "dustline-cloud-load-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("no temporary directory");
    path = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

bool isFilePath(const std::string& db) { return db.find("://") == std::string::npos; }

// The instances' shared token secret: 32 random bytes, readable by this user alone, as an
// operator makes one.
std::string makeSecret(const ScratchDir& scratch) {
  const std::string path = (scratch.path / "token-secret").string();
  char bytes[32];
  const int random = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  const bool read = random >= 0 && ::read(random, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  if (random >= 0) close(random);
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool written = out >= 0 && write(out, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  if (out >= 0) close(out);
  if (!read || !written) throw std::runtime_error("cannot make the token secret " + path);
  return path;
}

// The baseline's SQLite file: beside the instances' one, so that both sync to the same disk.
std::string baselinePath(const std::string& db, const ScratchDir& scratch) {
  if (!isFilePath(db)) return (scratch.path / "baseline.db").string();
  return db + ".baseline-" + std::to_string(getpid());
}

void removeSqlite(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix, ec);
}

// To `places` decimals, for the figures printed.
double rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

class Report {
 public:
  // Notes the run; gives its error, "" when it is a figure.
  std::string add(const std::string& name, const LoadRun::Result& r) {
    rps_[name] = rounded(r.requestsPerSecond(), 1);
    latency_[name] = {{"p50_ms", rounded(r.p50Ms, 3)}, {"p99_ms", rounded(r.p99Ms, 3)}};
    reconnects_[name] = r.reconnects;
    last_ = r;
    return r.error;
  }
  ordered_json json(const LoadOptions& o) const {
    static const char* mixes[] = {"get", "patch", "both"};
    return {{"requests_per_second", rps_},
            {"p50_ms", rounded(last_.p50Ms, 3)},
            {"p99_ms", rounded(last_.p99Ms, 3)},
            {"latency", latency_},
            {"reconnects", reconnects_},
            {"mix", mixes[static_cast<int>(o.mix)]},
            {"clients", o.clients},
            {"seconds", o.seconds},
            {"delayed_ack", o.delayedAck}};
  }

 private:
  ordered_json rps_ = ordered_json::object(), latency_ = ordered_json::object(), reconnects_ = ordered_json::object();
  LoadRun::Result last_;
};

template <class Front>
LoadRun::Result runBaseline(const LoadOptions& o, const std::string& path) {
  Front baseline(path);
  std::vector<LoadRun::Client> clients;
  for (int i = 0; i < o.clients; ++i) {
    const std::string target = "/server_1/users/load-" + std::to_string(i) + ".json";
    clients.push_back({baseline.endpoint(), 0, [target](HttpConnection&) { return target; }});
  }
  return LoadRun(std::move(clients), o.mix, o.seconds, !o.delayedAck, interrupted).run();
}

LoadRun::Result runInstances(const LoadOptions& o, const std::vector<std::string>& flags, int count,
                             const ScratchDir& scratch, std::vector<LoadAccount>& accounts) {
  CloudInstances instances(o.server, flags, count, scratch.path.string(), o.instanceCpus);
  std::vector<LoadRun::Client> clients;
  for (int i = 0; i < o.clients; ++i) {
    LoadAccount& account = accounts[static_cast<std::size_t>(i)];
    // Each client its own loopback address, so the per-address sign-up limit sees C addresses.
    const std::uint32_t source = 0x7f000002u + static_cast<std::uint32_t>(i);
    clients.push_back(
        {instances.endpoints()[static_cast<std::size_t>(i % count)], source, [&account](HttpConnection& c) {
           account.signIn(c);
           return account.recordTarget();
         }});
  }
  LoadRun::Result result = LoadRun(std::move(clients), o.mix, o.seconds, !o.delayedAck, interrupted).run();
  const std::string stopped = instances.stop();
  if (result.error.empty()) result.error = stopped;
  return result;
}

// What `run` gives, or what it threw.
std::string guarded(const std::function<std::string()>& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    return e.what();
  }
}

int runAll(const LoadOptions& o) {
  ScratchDir scratch;
  const std::string db = o.db.empty() ? (scratch.path / "cloud.db").string() : o.db;
  Report report;
  std::string error;
  if (o.baseline) {
    const std::string path = baselinePath(db, scratch);
    error = guarded([&] { return report.add("baseline", runBaseline<HttplibBaseline>(o, path)); });
    removeSqlite(path);
    if (error.empty())
      error = guarded([&] { return report.add("baseline_beast", runBaseline<BeastBaseline>(o, path)); });
    removeSqlite(path);
  }
  std::vector<LoadAccount> accounts;
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
  for (int i = 0; i < o.clients; ++i) accounts.emplace_back(tag + "-" + std::to_string(i));
  std::unique_ptr<LoadSchema> schema;
  std::vector<std::string> flags;
  if (error.empty())
    error = guarded([&] {
      if (LoadSchema::isPostgres(db)) schema = std::make_unique<LoadSchema>(db);
      const std::string url = schema ? schema->url() : db;
      if (schema) CloudInstances::migrate(o.server, {"--db", url}, (scratch.path / "migrate.log").string());
      flags = {"--db", url, "--token-secret-file", makeSecret(scratch)};
      return std::string();
    });
  for (std::size_t k = 0; k < o.instances.size() && error.empty(); ++k)
    error = guarded([&] {
      return report.add(std::to_string(o.instances[k]), runInstances(o, flags, o.instances[k], scratch, accounts));
    });
  ordered_json line = report.json(o);
  if (!error.empty()) line["error"] = error;
  std::cout << line.dump() << std::endl;
  if (!error.empty()) std::cerr << "dustline_cloud_load: " << error << "\n";
  return error.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = LoadOptions::parse(argc, argv, error);
  if (!options) {
    std::cerr << "dustline_cloud_load: " << error << " (see --help)\n";
    return 2;
  }
  if (options->help) {
    std::cout << LoadOptions::usage();
    return 0;
  }
  if (options->server.empty()) options->server = DUSTLINE_CLOUD_BIN;
  signal(SIGPIPE, SIG_IGN);
  watchStopSignals();
  try {
    return runAll(*options);
  } catch (const std::exception& e) {
    std::cerr << "dustline_cloud_load: " << e.what() << "\n";
    return 1;
  }
}
