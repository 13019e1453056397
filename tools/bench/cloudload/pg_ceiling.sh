#!/usr/bin/env bash
# What the PostgreSQL database alone gives for the load tool's requests, to set beside its figures:
# pgbench sends, over the server's own tables (dustline-cloud migrate, in a scratch schema dropped
# after), the statements one GET and one PATCH of `--mix both` send, prepared, from CLIENTS
# clients each on a record of its own, with no HTTP and no server between. It prints one JSON line
# with the requests a second (two to each pgbench transaction) and pgbench's mean latency.
#
#   pg_ceiling.sh DUSTLINE-CLOUD URL [CLIENTS] [SECONDS]
set -euo pipefail
cloud=${1:?path of dustline-cloud}
url=${2:?postgresql:// URL}
clients=${3:-8}
seconds=${4:-5}
schema="dustline_ceiling_$$"
tmp=$(mktemp -d)
cleanup() {
  psql "$url" -qAtc "DROP SCHEMA IF EXISTS $schema CASCADE" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

psql "$url" -qAtc "CREATE SCHEMA $schema"
case "$url" in *\?*) scoped="$url&" ;; *) scoped="$url?" ;; esac
scoped="${scoped}options=-csearch_path%3D$schema"
"$cloud" --db "$scoped" migrate 2>"$tmp/migrate.log" || { cat "$tmp/migrate.log"; exit 1; }
# As the server's connections run.
export PGOPTIONS="-c search_path=$schema -c jit=off -c enable_seqscan=off"
psql "$url" -qAt <<SQL
INSERT INTO accounts (uid, email, display_name, password_hash, created)
  SELECT 'u' || k, 'u' || k || '@dustline.example', 'Player', 'x', 1 FROM generate_series(1, $clients) k;
INSERT INTO sessions (uid, created) SELECT 'u' || k, 1 FROM generate_series(1, $clients) k;
INSERT INTO tokens (hash, session, kind, expires)
  SELECT decode(md5('t' || s.uid), 'hex'), s.id, 'id', 4000000000 FROM sessions s;
INSERT INTO tree (path, value) SELECT 'server_1/users/u' || k || '/coins', '"1"' FROM generate_series(1, $clients) k;
SQL

# The locks' names as the server spells them; pgbench would read ":name" in a literal as its variable.
tree="('tree' || chr(58))"
record="('server_1/users/u' || CAST(:k AS text))"
leaf="('server_1/users/u' || CAST(:k AS text) || '/coins')"
token="SELECT a.uid, a.email, a.display_name FROM tokens t JOIN sessions s ON s.id = t.session
  JOIN accounts a ON a.uid = s.uid WHERE t.hash = decode(md5('tu' || CAST(:k AS text)), 'hex') AND t.kind = 'id'
  AND t.expires > 1800000000;"
cat >"$tmp/requests.sql" <<SQL
\set k :client_id + 1
$token
SELECT path, value FROM tree WHERE path = $record OR (path >= $record || '/' AND path < $record || '0');
$token
BEGIN ISOLATION LEVEL READ COMMITTED;
SELECT pg_advisory_xact_lock_shared(hashtextextended($tree, 0)),
  pg_advisory_xact_lock_shared(hashtextextended($tree || 'server_1', 0)),
  pg_advisory_xact_lock_shared(hashtextextended($tree || 'server_1/users', 0)),
  pg_advisory_xact_lock(hashtextextended($tree || $record, 0));
DELETE FROM tree WHERE path = $leaf OR (path >= $leaf || '/' AND path < $leaf || '0')
  OR path IN ('server_1', 'server_1/users', $record);
INSERT INTO tree (path, value) VALUES ($leaf, '"330"');
SELECT path, value FROM tree WHERE path = $record OR (path >= $record || '/' AND path < $record || '0');
COMMIT;
SQL
pgbench -n -M prepared -c "$clients" -j "$((clients < 8 ? clients : 8))" -T "$seconds" -f "$tmp/requests.sql" "$url" \
  >"$tmp/pgbench.out" 2>&1 || { cat "$tmp/pgbench.out"; exit 1; }
tps=$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$tmp/pgbench.out" | head -1)
latency=$(sed -n 's/^latency average = \([0-9.]*\) ms.*/\1/p' "$tmp/pgbench.out")
echo "{\"requests_per_second\": $(awk "BEGIN {printf \"%.1f\", 2 * $tps}"), \"pair_latency_ms\": $latency, \"clients\": $clients}"
