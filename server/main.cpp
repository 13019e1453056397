// dustline-cloud: accounts, the JSON tree and the games service of Dustline, on an SQLite file or
// a PostgreSQL database.
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "server/Accounts.h"
#include "server/ClientsWatch.h"
#include "server/CloudOptions.h"
#include "server/Database.h"
#include "server/Games.h"
#include "server/HttpApi.h"
#include "server/HttpServer.h"
#include "server/JsonTree.h"
#include "server/Log.h"
#include "server/PgConnection.h"
#include "server/Schema.h"
#include "server/Secrets.h"
#include "server/TokenSecret.h"

namespace {

// Opens (and migrates) the database with the token secret set first, since keying the hashes of
// an older schema needs it. Only a server needs the secret of a PostgreSQL database.
std::unique_ptr<Database> openDatabase(const CloudOptions& o, bool serving) {
  const char* env = std::getenv("DUSTLINE_CLOUD_TOKEN_SECRET_FILE");
  const std::string file = !o.tokenSecretFile.empty() ? o.tokenSecretFile : env ? env : "";
  const bool postgres = PgConnection::isUrl(o.db);
  if (!file.empty()) Secrets::setTokenKey(TokenSecret::fromFile(file));
  // Beside the file once it is open, so a database that cannot be had says so first.
  auto db = std::make_unique<Database>(o.db, [&] {
    if (file.empty() && !postgres) Secrets::setTokenKey(TokenSecret::besideFile(o.db));
  });
  if (file.empty() && postgres && serving) throw std::runtime_error(TokenSecret::missingFile(*db));
  return db;
}

int runMigrate(const CloudOptions& o) {
  openDatabase(o, false);
  logLine("schema at version " + std::to_string(Schema::kVersion));
  return 0;
}

int runAdmin(const CloudOptions& o) {
  if (o.admin.size() != 2 || o.admin[0] != "set-message") {
    std::cerr << "dustline-cloud: admin knows one command: set-message TEXT\n";
    return 2;
  }
  const auto db = openDatabase(o, false);
  JsonTree(*db).put({"server_1", "on_msg"}, o.admin[1]);
  logLine("announcement set");
  return 0;
}

// The games file beside an installed server, or the sources' for the one in the build folder.
std::string defaultGames() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  // equivalent compares the directories themselves, not their spelling. Should either lookup fail,
  // the installed location is used.
  if (!ec && fs::equivalent(dir, DUSTLINE_CLOUD_BUILD_DIR, ec)) return DUSTLINE_CLOUD_GAMES;
  return (dir / DUSTLINE_CLOUD_INSTALLED_GAMES).lexically_normal().string();
}

// Each open connection takes a descriptor: the server may use as many as the hard limit allows.
void raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// SIGTERM and SIGINT are taken by one thread with sigwait, so the stop runs outside a handler.
sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

int runServer(const CloudOptions& o) {
  const auto owned = openDatabase(o, true);
  Database& db = *owned;
  Accounts accounts(db, systemClock());
  JsonTree tree(db);
  Games games(db, systemClock(), GameSettings::load(o.games.empty() ? defaultGames() : o.games));
  HttpApi api(accounts, tree, games);

  raiseFileLimit();
  HttpServer::Settings settings;
  settings.trustedProxies = o.trustedProxies;
  settings.allowedOrigins = o.allowedOrigins;
  // Over SQLite the I/O threads answer GETs themselves, so they get more of the cores.
  settings.getsOnIoThreads = db.dialect() == Dialect::Sqlite;
  if (settings.getsOnIoThreads) settings.ioThreads = 4;
  HttpServer server(settings);
  if (!o.tlsCert.empty() && !server.useTls(o.tlsCert, o.tlsKey)) {
    std::cerr << "dustline-cloud: cannot load the TLS certificate or key\n";
    return 1;
  }
  api.install(server);
  const int port = server.listen(o.host, o.port);
  if (port < 0) {
    std::cerr << "dustline-cloud: cannot listen on " << o.host << ":" << o.port << "\n";
    return 1;
  }
  const std::string url =
      std::string(o.tlsCert.empty() ? "http" : "https") + "://" + o.host + ":" + std::to_string(port);
  ClientsWatch watch(o.clients, o.portFile, [&server] { server.stop(); });
  if (!watch.announce(url)) {
    std::cerr << "dustline-cloud: cannot write the port file " << o.portFile << "\n";
    return 1;
  }
  std::thread([set = stopSignals(), &server] {
    int signal = 0;
    sigwait(&set, &signal);
    logLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.stop();
  }).detach();
  std::cout << "dustline-cloud listening on " << url << std::endl;
  // A server that outlives the game that started it must not write into that game's closed pipe.
  if (!o.clients.empty() && !std::freopen("/dev/null", "w", stdout)) return 1;
  server.run();
  logLine("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = CloudOptions::parse(argc, argv, error);
  if (!options) {
    std::cerr << "dustline-cloud: " << error << " (see --help)\n";
    return 2;
  }
  if (options->help) {
    std::cout << CloudOptions::usage();
    return 0;
  }
  if (!Secrets::init()) {
    std::cerr << "dustline-cloud: libsodium cannot start\n";
    return 1;
  }
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  try {
    if (options->migrate) return runMigrate(*options);
    return options->admin.empty() ? runServer(*options) : runAdmin(*options);
  } catch (const std::exception& e) {
    std::cerr << "dustline-cloud: " << e.what() << "\n";
    return 1;
  }
}
