/*
 * Decides whether a sign-in attempt may go on to its password check. admit records the attempt as
 * a failure in advance, and succeeded deletes that record once the password proves right, so a
 * caller must report each success.
 */
#include "server/SignInThrottle.h"

#include <algorithm>
#include <utility>

#include "server/Secrets.h"

SignInThrottle::SignInThrottle(Database& db, Clock clock, Limits limits)
    : db_(db),
      clock_(clock),
      limits_(limits),
      byAddress_(db, "sign-in", limits.perAddressPerMinute, 60, std::move(clock)) {}

std::int64_t SignInThrottle::waitAfter(std::int64_t failures) const {
  if (failures < limits_.freeFailures) return 0;
  // With freeFailures at 5, the fifth failure gives 2 seconds and the sixth 4; the fourteenth
  // gives 1024, cut to a longestWait of 900. The cap of 40 keeps the shift inside 64 bits.
  const std::int64_t doublings = std::min<std::int64_t>(failures - limits_.freeFailures + 1, 40);
  return std::min(std::int64_t{1} << doublings, limits_.longestWait);
}

bool SignInThrottle::admit(const std::string& email, const std::string& address) {
  bool admitted = false;
  const std::string account = Secrets::tokenHash(email);
  db_.write([&](Database& db) {
    // A write that loses a race can be run again, so the answer of an abandoned run is cleared.
    admitted = false;
    const std::int64_t now = clock_();
    db.prepare("DELETE FROM signin_failures WHERE last <= ?").bind(1, now - limits_.forgetAfter).run();
    auto q = db.prepare("SELECT failures, last FROM signin_failures WHERE account = ? AND address = ?");
    // Refusing here, before anything is counted, neither lengthens the pair's wait nor uses up the
    // address's allowance.
    if (q.bindBlob(1, account).bind(2, address).step() && now < q.integer(1) + waitAfter(q.integer(0))) return;
    if (!byAddress_.allow(db, address)) return;
    db.prepare(
          "INSERT INTO signin_failures (account, address, failures, last) VALUES (?, ?, 1, ?) "
          "ON CONFLICT (account, address) DO UPDATE SET failures = signin_failures.failures + 1, last = excluded.last")
        .bindBlob(1, account)
        .bind(2, address)
        .bind(3, now)
        .run();
    admitted = true;
  });
  return admitted;
}

void SignInThrottle::succeeded(const std::string& email, const std::string& address) {
  db_.write([&](Database& db) {
    db.prepare("DELETE FROM signin_failures WHERE account = ? AND address = ?")
        .bindBlob(1, Secrets::tokenHash(email))
        .bind(2, address)
        .run();
  });
}
