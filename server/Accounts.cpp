#include "server/Accounts.h"

#include <algorithm>
#include <stdexcept>

#include "server/Log.h"
#include "server/Rules.h"
#include "server/Secrets.h"

using nlohmann::json;

namespace {

// A body that is no object, a missing field and a field of another type all count as absent, so
// callers have a single case to handle.
std::optional<std::string> stringField(const json& body, const char* name) {
  if (!body.is_object() || !body.contains(name) || !body[name].is_string()) return std::nullopt;
  return body[name].get<std::string>();
}

// Capital letters are refused, so an e-mail has to pass through lowered before validEmail sees it.
bool plainChar(char c, std::string_view extra) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || extra.find(c) != std::string_view::npos;
}

// Conservative on purpose: the address becomes a key of the JSON tree (dots turned to "_"),
// so nothing that a path or a URL gives a meaning to may appear in it.
bool validEmail(const std::string& email) {
  const auto at = email.find('@');
  if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
  const std::string local = email.substr(0, at), domain = email.substr(at + 1);
  if (domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.') return false;
  return std::all_of(local.begin(), local.end(), [](char c) { return plainChar(c, "._+-'"); }) &&
         std::all_of(domain.begin(), domain.end(), [](char c) { return plainChar(c, ".-"); });
}

// The limit counts bytes, not characters. The cast to unsigned char lets UTF-8 text through: where
// char is signed, bytes from 0x80 up would be negative and count as control characters.
bool validDisplayName(const std::string& name) {
  return name.size() <= 100 && std::none_of(name.begin(), name.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string lowered(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// One reply serves both an unknown e-mail and a wrong password, so the answer does not tell which
// it was.
const Reply kBadCredentials = Reply::error(400, "INVALID_LOGIN_CREDENTIALS");
const Reply kTooMany = Reply::error(429, "TOO_MANY_ATTEMPTS_TRY_LATER");

}  // namespace

Accounts::Accounts(Database& db, Clock clock) : Accounts(db, std::move(clock), Throttle{}) {}

Accounts::Accounts(Database& db, Clock clock, Throttle throttle)
    : db_(db),
      clock_(std::move(clock)),
      signIns_(db, clock_, {throttle.signInsPerMinute, throttle.freeFailures, throttle.longestWait}),
      exchanges_(db, "exchange", throttle.signInsPerMinute, 60, clock_),
      signUps_(db, "sign-up", throttle.signUpsPerMinute, 60, clock_) {}

Reply Accounts::signUp(const json& body, const std::string& address) {
  if (!signUps_.allow(address)) return kTooMany;
  const auto email = stringField(body, "email");
  const auto password = stringField(body, "password");
  const std::string name = stringField(body, "displayName").value_or("");
  if (!email || !validEmail(lowered(*email))) return Reply::error(400, "INVALID_EMAIL");
  if (!password || password->size() < 6 || password->size() > 1024)
    return Reply::error(400, "WEAK_PASSWORD : Password should be at least 6 characters");
  if (!validDisplayName(name)) return Reply::error(400, "INVALID_DISPLAY_NAME");
  const User user{Secrets::randomToken().substr(0, 28), lowered(*email), name};
  if (findAccount(user.email)) return Reply::error(400, "EMAIL_EXISTS");
  const std::string hash = Secrets::hashPassword(*password);
  bool taken = false;
  db_.write([&](Database& db) {
    taken = false;
    // Accounts whose e-mails differ only by "." against "_" would share one record key, and so
    // each other's record: the key is taken once.
    if (db.prepare("SELECT 1 FROM accounts WHERE email = ? OR replace(email, '.', '_') = ?")
            .bind(1, user.email)
            .bind(2, Rules::userKey(user.email))
            .step()) {
      taken = true;
      return;
    }
    db.prepare("INSERT INTO accounts (uid, email, display_name, password_hash, created) VALUES (?, ?, ?, ?, ?)")
        .bind(1, user.uid)
        .bind(2, user.email)
        .bind(3, user.displayName)
        .bind(4, hash)
        .bind(5, clock_())
        .run();
  });
  if (taken) return Reply::error(400, "EMAIL_EXISTS");
  logLine("account created uid=" + user.uid);
  return {200, sessionReply(user, openSession(user))};
}

// Made at the first sign-in of any kind, known account or not, so that no answer tells them apart
// by its time; a server started beside the game then says where it listens at once, and its start
// costs the game's first frame nothing.
const std::string& Accounts::dummyHash() {
  // Concurrent first sign-ins wait here until the single hash is made. The string does not change
  // afterwards, so handing out a reference is enough.
  std::call_once(dummyOnce_, [this] { dummyHash_ = Secrets::hashPassword(Secrets::randomToken()); });
  return dummyHash_;
}

Reply Accounts::signIn(const json& body, const std::string& address) {
  const auto email = stringField(body, "email");
  const auto password = stringField(body, "password");
  if (!email) return Reply::error(400, "INVALID_EMAIL");
  if (!password) return Reply::error(400, "MISSING_PASSWORD");
  // Counted before the slow hash, so a flood costs the server nothing; an unknown e-mail is
  // throttled as a known one is, so the refusals tell nothing either.
  const std::string account = lowered(*email);
  if (!signIns_.admit(account, address)) {
    logLine("sign-in refused: too many attempts from " + address);
    return kTooMany;
  }
  const std::string& dummy = dummyHash();
  const auto found = findAccount(account);
  const bool good = Secrets::verifyPassword(found ? found->second : dummy, *password) && found;
  if (!good) {
    logLine(found ? "sign-in failed uid=" + found->first.uid : "sign-in failed: no such account");
    return kBadCredentials;
  }
  signIns_.succeeded(account, address);
  logLine("signed in uid=" + found->first.uid);
  json reply = sessionReply(found->first, openSession(found->first));
  reply["registered"] = true;
  return {200, reply};
}

Reply Accounts::refresh(const json& body) {
  const auto token = stringField(body, "refresh_token");
  if (stringField(body, "grant_type") != "refresh_token" || !token) return Reply::error(400, "INVALID_GRANT_TYPE");
  std::optional<User> user;
  std::string idToken = Secrets::randomToken();
  db_.write([&](Database& db) {
    user.reset();
    auto q = db.prepare(
        "SELECT s.id, a.uid, a.email, a.display_name FROM tokens t JOIN sessions s ON s.id = t.session "
        "JOIN accounts a ON a.uid = s.uid WHERE t.hash = ? AND t.kind = 'refresh' AND t.expires > ?");
    if (!q.bindBlob(1, Secrets::tokenHash(*token)).bind(2, clock_()).step()) return;
    user = User{q.text(1), q.text(2), q.text(3)};
    db.prepare("INSERT INTO tokens (hash, session, kind, expires) VALUES (?, ?, 'id', ?)")
        .bindBlob(1, Secrets::tokenHash(idToken))
        .bind(2, q.integer(0))
        .bind(3, clock_() + kIdTokenSeconds)
        .run();
  });
  if (!user) return Reply::error(400, deletedSession(*token) ? "USER_NOT_FOUND" : "INVALID_REFRESH_TOKEN");
  return {200,
          {{"expires_in", std::to_string(kIdTokenSeconds)},
           {"token_type", "Bearer"},
           {"refresh_token", *token},
           {"id_token", idToken},
           {"user_id", user->uid}}};
}

Reply Accounts::signOut(const json& body) {
  const auto token =
      stringField(body, "refreshToken") ? stringField(body, "refreshToken") : stringField(body, "idToken");
  if (!token) return Reply::error(400, "MISSING_TOKEN");
  std::string uid;
  db_.write([&](Database& db) {
    uid.clear();
    auto q = db.prepare("SELECT s.id, s.uid FROM tokens t JOIN sessions s ON s.id = t.session WHERE t.hash = ?");
    if (!q.bindBlob(1, Secrets::tokenHash(*token)).step()) return;
    uid = q.text(1);
    db.prepare("DELETE FROM sessions WHERE id = ?").bind(1, q.integer(0)).run();
  });
  if (uid.empty()) return Reply::error(400, "INVALID_ID_TOKEN");
  logLine("signed out uid=" + uid);
  return {200, json::object()};
}

// Takes the user as already identified and checks nothing itself.
Reply Accounts::issueAuthCode(const User& user) {
  const std::string code = Secrets::randomToken();
  db_.write([&](Database& db) {
    // Clears out codes that were never exchanged, as exchangeAuthCode deletes only the one it is
    // given.
    db.prepare("DELETE FROM auth_codes WHERE expires <= ?").bind(1, clock_()).run();
    db.prepare("INSERT INTO auth_codes (hash, uid, expires) VALUES (?, ?, ?)")
        .bindBlob(1, Secrets::tokenHash(code))
        .bind(2, user.uid)
        .bind(3, clock_() + kAuthCodeSeconds)
        .run();
  });
  logLine("games sign-in uid=" + user.uid);
  return {200,
          {{"serverAuthCode", code},
           {"expiresIn", std::to_string(kAuthCodeSeconds)},
           {"playerId", user.uid},
           {"email", user.email},
           {"displayName", user.displayName}}};
}

Reply Accounts::exchangeAuthCode(const json& body, const std::string& address) {
  const auto code = stringField(body, "serverAuthCode");
  if (!code) return Reply::error(400, "MISSING_AUTH_CODE");
  if (!exchanges_.allow(address)) return kTooMany;
  std::optional<User> user;
  const std::string hash = Secrets::tokenHash(*code);
  db_.write([&](Database& db) {
    user.reset();
    auto q = db.prepare(
        "SELECT a.uid, a.email, a.display_name, c.expires FROM auth_codes c JOIN accounts a ON a.uid = c.uid "
        "WHERE c.hash = ?");
    if (!q.bindBlob(1, hash).step()) return;
    if (q.integer(3) > clock_()) user = User{q.text(0), q.text(1), q.text(2)};
    // Used or expired, a code never works twice.
    db.prepare("DELETE FROM auth_codes WHERE hash = ?").bindBlob(1, hash).run();
  });
  if (!user) return Reply::error(400, "INVALID_AUTH_CODE");
  logLine("auth code exchanged uid=" + user->uid);
  json reply = sessionReply(*user, openSession(*user));
  reply["providerId"] = "playgames";
  return {200, reply};
}

Reply Accounts::deleteAccount(const json& body, JsonTree& tree) {
  const auto token = stringField(body, "idToken");
  std::string uid;
  // Locked rather than serializable: the record goes under the lock every tree write takes, and
  // the account's row is held first, so no session, score or token joins it meanwhile.
  const std::string held = db_.dialect() == Dialect::Postgres ? " FOR UPDATE OF a" : "";
  if (token)
    db_.write(
        [&](Database& db) {
          uid.clear();
          auto q = db.prepare(
              "SELECT a.uid, a.email FROM tokens t JOIN sessions s ON s.id = t.session JOIN accounts a ON a.uid = "
              "s.uid "
              "WHERE t.hash = ? AND t.kind = 'id' AND t.expires > ?" +
              held);
          if (!q.bindBlob(1, Secrets::tokenHash(*token)).bind(2, clock_()).step()) return;
          uid = q.text(0);
          const std::string email = q.text(1);
          forgetExpired(db);
          db.prepare(
                "INSERT INTO deleted_sessions (hash, expires) SELECT t.hash, t.expires FROM tokens t "
                "JOIN sessions s ON s.id = t.session WHERE s.uid = ? AND t.kind = 'refresh' "
                "ON CONFLICT (hash) DO UPDATE SET expires = excluded.expires")
              .bind(1, uid)
              .run();
          // Sessions, tokens, codes, achievements and scores go with the account (ON DELETE CASCADE).
          db.prepare("DELETE FROM accounts WHERE uid = ?").bind(1, uid).run();
          tree.removeIn(db, {"server_1", "users", Rules::userKey(email)});
        },
        Isolation::Locked);
  if (uid.empty()) return Reply::error(400, "INVALID_ID_TOKEN");
  logLine("account deleted uid=" + uid);
  return {200, json::object()};
}

bool Accounts::deletedSession(const std::string& refreshToken) {
  bool deleted = false;
  db_.read([&](Database& db) {
    deleted = db.prepare("SELECT 1 FROM deleted_sessions WHERE hash = ? AND expires > ?")
                  .bindBlob(1, Secrets::tokenHash(refreshToken))
                  .bind(2, clock_())
                  .step();
  });
  return deleted;
}

std::optional<User> Accounts::userForIdToken(const std::string& token) {
  std::optional<User> user;
  db_.read([&](Database& db) { user = liveUser(db, token, ""); });
  return user;
}

std::optional<User> Accounts::holdIdToken(Database& db, const std::string& token) {
  // Only the account's row: holding the session's or the token's too would meet a deletion's
  // cascade the other way round. Held for update, not shared: shared holds of a stream of writes
  // would overlap and keep a deletion waiting for ever, while these take turns as it does (the
  // account's writes take turns at their one record anyway).
  return liveUser(db, token, db.dialect() == Dialect::Postgres ? " FOR NO KEY UPDATE OF a" : "");
}

std::optional<User> Accounts::liveUser(Database& db, const std::string& token, const char* held) {
  auto q = db.prepare(std::string("SELECT a.uid, a.email, a.display_name FROM tokens t JOIN sessions s ON s.id = "
                                  "t.session JOIN accounts a ON a.uid = s.uid WHERE t.hash = ? AND t.kind = 'id' AND "
                                  "t.expires > ?") +
                      held);
  if (!q.bindBlob(1, Secrets::tokenHash(token)).bind(2, clock_()).step()) return std::nullopt;
  return User{q.text(0), q.text(1), q.text(2)};
}

Accounts::Tokens Accounts::openSession(const User& user) {
  Tokens tokens{Secrets::randomToken(), Secrets::randomToken()};
  // Read once, so both expiries count from the session's creation: opened at second 1000, the ID
  // token ends at 4600 and the refresh token at 7777000.
  const std::int64_t now = clock_();
  db_.write([&](Database& db) {
    // Must run before the new session is inserted: that session has no refresh token yet, and the
    // clean-up would delete it.
    forgetExpired(db);
    auto s = db.prepare("INSERT INTO sessions (uid, created) VALUES (?, ?) RETURNING id");
    s.bind(1, user.uid).bind(2, now).step();
    const std::int64_t session = s.integer(0);
    auto insert = [&](const std::string& token, const char* kind, std::int64_t expires) {
      db.prepare("INSERT INTO tokens (hash, session, kind, expires) VALUES (?, ?, ?, ?)")
          .bindBlob(1, Secrets::tokenHash(token))
          .bind(2, session)
          .bind(3, kind)
          .bind(4, expires)
          .run();
    };
    insert(tokens.idToken, "id", now + kIdTokenSeconds);
    insert(tokens.refreshToken, "refresh", now + kRefreshTokenSeconds);
  });
  return tokens;
}

// expiresIn is the life of the ID token; the refresh token's longer life is not reported.
json Accounts::sessionReply(const User& user, const Tokens& tokens) const {
  return {{"idToken", tokens.idToken},
          {"refreshToken", tokens.refreshToken},
          {"expiresIn", std::to_string(kIdTokenSeconds)},
          {"localId", user.uid},
          {"email", user.email},
          {"displayName", user.displayName}};
}

// Matches the e-mail exactly as given, so callers pass it lowered. The second part of the pair is
// the stored password hash.
std::optional<std::pair<User, std::string>> Accounts::findAccount(const std::string& email) {
  std::optional<std::pair<User, std::string>> found;
  db_.read([&](Database& db) {
    auto q = db.prepare("SELECT uid, email, display_name, password_hash FROM accounts WHERE email = ?");
    if (q.bind(1, email).step()) found = {{q.text(0), q.text(1), q.text(2)}, q.text(3)};
  });
  return found;
}

// A session whose refresh token has run out is gone with all its ID tokens. Every session holds
// its one refresh token until it ends, so those are the sessions to end; all goes by index.
void Accounts::forgetExpired(Database& db) {
  const std::int64_t now = clock_();
  db.prepare("DELETE FROM sessions WHERE id IN (SELECT session FROM tokens WHERE kind = 'refresh' AND expires <= ?)")
      .bind(1, now)
      .run();
  db.prepare("DELETE FROM tokens WHERE kind = 'id' AND expires <= ?").bind(1, now).run();
  db.prepare("DELETE FROM deleted_sessions WHERE expires <= ?").bind(1, now).run();
}
