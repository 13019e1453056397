/*
 * Turns tree reads and writes into GET, PUT, PATCH and DELETE requests under the cloud sign-in.
 * Both kinds pass through request(), which lets the session supply the ID token; reads then have
 * their value reshaped by asRead(), while writes report just success or the error text.
 */
#include "platform/net/RestCloudDatabase.h"

#include <charconv>

using nlohmann::json;

namespace dl {

namespace {

// "0", "7", "42": no sign, no leading zero, below the limit.
int indexOf(const std::string& key) {
  // "0" passes but "07" does not, so each index has one spelling and asRead can find the key again
  // with std::to_string.
  if (key.empty() || (key.size() > 1 && key[0] == '0')) return -1;
  int n = -1;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  // "12a" stops short of the key's end and a number too big for int sets ec. The highest index
  // accepted is 1023.
  if (ec != std::errc() || end != key.data() + key.size() || n >= RestCloudDatabase::kMaxIndex) return -1;
  return n;
}

}  // namespace

// Works from the leaves up: {"0":"a","3":"b"} becomes ["a",null,null,"b"], while {"0":"a","x":"b"}
// stays a map because one key is no index.
json RestCloudDatabase::asRead(json value) {
  if (value.is_array()) {
    for (auto& child : value) child = asRead(std::move(child));
    return value;
  }
  if (!value.is_object()) return value;
  int last = -1;
  // An empty map has no key to prove it a sequence, so it stays a map.
  bool indexed = !value.empty();
  for (auto& [key, child] : value.items()) {
    // Children are converted even when this map turns out not to be a sequence.
    child = asRead(std::move(child));
    const int i = indexOf(key);
    if (i < 0) indexed = false;
    last = std::max(last, i);
  }
  if (!indexed) return value;
  json list = json::array();
  for (int i = 0; i <= last; ++i) {
    auto it = value.find(std::to_string(i));
    // Moving out of value is fine, as only list is returned from here on.
    list.push_back(it == value.end() ? json() : std::move(*it));
  }
  return list;
}

RestCloudDatabase::RestCloudDatabase(std::shared_ptr<RestSession> session, MainThreadQueue& queue)
    : CloudDatabase(queue), session_(std::move(session)) {}

void RestCloudDatabase::request(const std::string& method, const std::string& path, std::string body, RestDone done) {
  auto session = session_;
  session->authorized(
      session->cloudLogin(),
      [session, method, path, body = std::move(body)](const std::string& id) {
        // The token is part of the URL, so the URL is built for the token of each send.
        return HttpRequest{method, session->treeUrl(path, id), body, {}};
      },
      std::move(done));
}

void RestCloudDatabase::getAt(const std::string& path, CloudReadDone done) {
  request("GET", path, "", [done = std::move(done)](const RestReply& reply) {
    if (!done) return;
    if (!reply.ok) {
      done(false, CloudSnapshot{});
      return;
    }
    CloudSnapshot snapshot;
    // A null answer is a successful read of a path that holds nothing: done gets true with exists
    // false.
    snapshot.exists = !reply.body.is_null();
    if (snapshot.exists) snapshot.value = asRead(reply.body);
    done(true, snapshot);
  });
}

void RestCloudDatabase::setAt(const std::string& path, const json& value, CloudWriteDone done) {
  write("PUT", path, &value, std::move(done));
}

void RestCloudDatabase::updateAt(const std::string& path, const json& children, CloudWriteDone done) {
  write("PATCH", path, &children, std::move(done));
}

void RestCloudDatabase::removeAt(const std::string& path, CloudWriteDone done) {
  write("DELETE", path, nullptr, std::move(done));
}

void RestCloudDatabase::write(const std::string& method, const std::string& path, const json* value,
                              CloudWriteDone done) {
  // A null pointer sends an empty body, as DELETE does; a pointer to a JSON null would send the
  // text "null".
  request(method, path, value ? value->dump() : "", [done = std::move(done)](const RestReply& reply) {
    if (done) done(reply.ok, reply.ok ? "" : reply.error);
  });
}

}  // namespace dl
