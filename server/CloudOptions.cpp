/*
 * Reads the arguments in one left-to-right pass into a CloudOptions, then checks the combinations
 * that a single option cannot show. Each branch leaves its verdict in `ok`, and the first failure
 * ends the parse with a reason in `error`. Proxy addresses and origins are stored in the spellings
 * that ForwardedFor::address and Cors::origin give, because later lookups compare those strings
 * exactly. The combination checks wait until after the loop, since the options may come in any
 * order.
 */
#include "server/CloudOptions.h"

#include <charconv>

#include "server/Cors.h"
#include "server/ForwardedFor.h"

namespace {

// Splits at the last colon, so that the colons of a bracketed IPv6 host stay in the host:
// "[::1]:8642" gives "::1" and 8642. On false, `host` and `port` may already have been
// overwritten, so the caller must drop them.
bool splitListen(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  // The brackets go because loopback() knows the IPv6 address only as the bare "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, port);
  // from_chars stops at the first character that is no digit, so `end == last` is what refuses
  // "8642x". It also accepts a minus sign, hence the lower bound; 0 passes and asks for a free
  // port.
  return ec == std::errc() && end == last && first != last && port >= 0 && port <= 65535;
}

}  // namespace

// A repeated option with a single value overwrites the earlier one, while --trusted-proxy and
// --allow-origin add to their lists.
std::optional<CloudOptions> CloudOptions::parse(int argc, char** argv, std::string& error) {
  CloudOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next word as it stands and moves the loop's own `i` past it, so that the value is
    // not read again as an option. It answers false when the command line ends first.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    // Parsing goes on after this, so a bad argument further along still yields an error instead of
    // the help flag.
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--listen") {
      std::string text;
      ok = value(text) && splitListen(text, o.host, o.port);
    } else if (arg == "--db") ok = value(o.db);
    else if (arg == "--games") ok = value(o.games);
    else if (arg == "--tls-cert") ok = value(o.tlsCert);
    else if (arg == "--tls-key") ok = value(o.tlsKey);
    else if (arg == "--token-secret-file") ok = value(o.tokenSecretFile) && !o.tokenSecretFile.empty();
    else if (arg == "--trusted-proxy") {
      std::string text;
      // A missing value and a text that is no IP address both end as nullopt, and so share the
      // error below.
      const auto address = value(text) ? ForwardedFor::address(text) : std::nullopt;
      ok = address.has_value();
      if (ok) o.trustedProxies.push_back(*address);
    } else if (arg == "--allow-origin") {
      std::string text;
      const auto origin = value(text) ? Cors::origin(text) : std::nullopt;
      ok = origin.has_value();
      if (ok) o.allowedOrigins.push_back(*origin);
    } else if (arg == "migrate" && o.admin.empty()) o.migrate = true;
    else if (arg == "--clients") ok = value(o.clients);
    else if (arg == "--port-file") ok = value(o.portFile);
    else if (arg == "admin" && o.admin.empty()) {
      // Everything after the word belongs to the admin command, so options such as --db must come
      // before it: "--db x admin set-message Hi" leaves {"set-message", "Hi"} here.
      o.admin.assign(argv + i + 1, argv + argc);
      break;
    } else {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
    if (!ok) {
      error = "missing or bad value for " + arg;
      return std::nullopt;
    }
  }
  // The two differ in emptiness just when one was given without the other.
  if (o.tlsCert.empty() != o.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  if (o.migrate && !o.admin.empty()) {
    error = "migrate and admin go apart";
    return std::nullopt;
  }
  if (o.admin.empty() && !o.migrate && !loopback(o.host) && o.tlsCert.empty()) {
    error = "listening beyond loopback needs --tls-cert and --tls-key";
    return std::nullopt;
  }
  return o;
}

// Compares text and resolves nothing, so another spelling such as "0:0:0:0:0:0:0:1" counts as
// beyond loopback and needs a certificate.
bool CloudOptions::loopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The default address, port and database named in this text repeat the initial values in the
// struct, so they must change together.
const char* CloudOptions::usage() {
  return "usage: dustline-cloud [--listen HOST:PORT] [--db FILE|URL] [--games FILE] [--tls-cert FILE --tls-key FILE]\n"
         "                      [--token-secret-file FILE] [--port-file FILE] [--clients FILE]\n"
         "                      [--trusted-proxy ADDRESS]... [--allow-origin ORIGIN]...\n"
         "       dustline-cloud [--db FILE|URL] migrate\n"
         "       dustline-cloud [--db FILE|URL] admin set-message TEXT\n"
         "\n"
         "  --listen HOST:PORT  where to listen (default 127.0.0.1:8642; port 0 picks a free one)\n"
         "  --db FILE|URL       the SQLite file (default dustline-cloud.db), or a PostgreSQL database as a\n"
         "                      postgresql:// (or postgres://) URL, which several servers may share\n"
         "  --token-secret-file FILE  the secret token hashes are keyed with, the same for every server over\n"
         "                      one database (else DUSTLINE_CLOUD_TOKEN_SECRET_FILE; else <db>.secret, made\n"
         "                      beside an SQLite file; a server over PostgreSQL needs the file)\n"
         "  --games FILE        achievements and leaderboards (default: ../share/dustline-cloud/games.json from\n"
         "                      the program's folder; server/games.json for the build folder's program)\n"
         "  --tls-cert FILE     PEM certificate chain; with --tls-key serves HTTPS, required beyond loopback\n"
         "  --tls-key FILE      PEM private key\n"
         "  --trusted-proxy ADDRESS  a reverse proxy in front (repeatable): the last X-Forwarded-For entry of\n"
         "                      its requests is the client's address, for throttling; its connections meet\n"
         "                      only the cap in all\n"
         "  --allow-origin ORIGIN  a page that may call the server from a browser (repeatable), as\n"
         "                      scheme://host[:port], e.g. https://play.example; none by default\n"
         "  --port-file FILE    writes the address and the process id there once listening (0600), and\n"
         "                      removes it when stopping\n"
         "  --clients FILE      stops once no other process holds a shared lock (flock) on FILE, checked\n"
         "                      every 2 s: the games of one user share a server this way\n"
         "  migrate             creates or brings up to date the database's tables, then stops\n"
         "  admin set-message TEXT  sets the announcement server_1/on_msg, which every player may read\n";
}
