#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of dustline-cloud.
struct CloudOptions {
  std::string host = "127.0.0.1";
  int port = 8642;
  std::string db = "dustline-cloud.db";
  std::string games;  // the games settings file; empty means the one beside the sources
  std::string tlsCert, tlsKey;
  // The token secret every server over one database shares; empty: DUSTLINE_CLOUD_TOKEN_SECRET_FILE,
  // else one beside an SQLite file; a server over PostgreSQL needs one of the first two.
  std::string tokenSecretFile;
  // Reverse proxies whose X-Forwarded-For is believed (see ForwardedFor), as ForwardedFor spells them.
  std::vector<std::string> trustedProxies;
  // Origins whose pages may call from a browser (the game's page elsewhere), as Cors spells them.
  std::vector<std::string> allowedOrigins;
  std::string clients;   // stop once no process holds a shared lock on this file
  std::string portFile;  // where to write the address once listening
  bool help = false;
  // "migrate": create or bring up to date the database's tables, and stop.
  bool migrate = false;
  // "admin set-message TEXT": the words after "admin".
  std::vector<std::string> admin;

  // Parses argv; on a fault fills `error` and answers nothing.
  static std::optional<CloudOptions> parse(int argc, char** argv, std::string& error);
  static bool loopback(const std::string& host);
  static const char* usage();
};
