#!/usr/bin/env bash
# The real dustline-cloud on a free loopback port: a player's round trip, the admin command,
# HTTPS, the loopback rule, a clean stop on SIGTERM, servers started at once on a new file, and
# logs without secrets.
set -euo pipefail
: "${DUSTLINE_CLOUD:?path of the dustline-cloud binary}"
tmp=$(mktemp -d)
pid=
crowd=()
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  for p in "${crowd[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
db="$tmp/cloud.db"
password='sand-in-the-gears-42'

fail() {
  echo "FAILED: $*"
  echo "--- server log"; cat "$tmp/log" 2>/dev/null || true
  exit 1
}

# start [FLAG...]: the server on 127.0.0.1 and a free port; sets $pid and $base.
start() {
  # The server's own redirection may come after the first read below; the file must be there.
  : >"$tmp/out"
  "$DUSTLINE_CLOUD" --listen 127.0.0.1:0 --db "$db" "$@" >"$tmp/out" 2>>"$tmp/log" &
  pid=$!
  for _ in $(seq 100); do
    base=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/out")
    [ -n "$base" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the server did not start"
    sleep 0.05
  done
  fail "the server did not say where it listens"
}

# stop: SIGTERM, then the server must be gone with status 0 within five seconds.
stop() {
  kill -TERM "$pid"
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      local status=0
      wait "$pid" || status=$?
      pid=
      [ "$status" -eq 0 ] || fail "SIGTERM ended the server with status $status"
      return 0
    fi
    sleep 0.05
  done
  fail "the server was still running five seconds after SIGTERM"
}

# req METHOD PATH [BODY] [CURL-FLAG...]: the answer's body in $tmp/body, its status printed.
req() {
  local method=$1 path=$2 body=${3:-}
  shift $(($# < 3 ? $# : 3))
  curl -s --max-time 5 -o "$tmp/body" -w '%{http_code}' -X "$method" -H 'Content-Type: application/json' \
    ${body:+--data-binary "$body"} "$@" "$base$path"
}

expect() {  # expect STATUS BODY METHOD PATH [REQUEST-BODY] [CURL-FLAG...]
  local status=$1 want=$2
  shift 2
  local got
  got=$(req "$@")
  [ "$got" = "$status" ] || fail "$1 $2: status $got, not $status ($(cat "$tmp/body"))"
  [ -z "$want" ] || [ "$(cat "$tmp/body")" = "$want" ] || fail "$1 $2: answered $(cat "$tmp/body"), not $want"
}

field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p" "$tmp/body"; }

start
expect 200 "" POST /v1/accounts:signUp "{\"email\":\"Dune.Rider@dustline.example\",\"password\":\"$password\",\"displayName\":\"Rider\"}"
token=$(field idToken)
refresh=$(field refreshToken)
[ -n "$token" ] && [ -n "$refresh" ] || fail "sign-up gave no tokens"
expect 200 "" POST /v1/accounts:signUp "{\"email\":\"other@dustline.example\",\"password\":\"$password\"}"
other=$(field idToken)

own="/server_1/users/dune_rider@dustline_example"
expect 200 "null" GET "$own.json?auth=$token"
expect 200 "" PATCH "$own.json?auth=$token" '{"coins":"250","prog":"4","name":"Rider"}'
expect 200 "" PUT "$own/mis.json?auth=$token" '{"1":"3","2":"3","3":"1"}'
expect 200 "" PUT "$own/items/GUN%20PAD.json?auth=$token" '"1"'
expect 200 '{"coins":"250","items":{"GUN PAD":"1"},"mis":[null,"3","3","1"],"name":"Rider","prog":"4"}' GET "$own.json?auth=$token"
expect 200 "\"250\"" GET "//server_1//users/dune_rider@dustline_example/coins.json?auth=$token"
expect 403 "" GET "$own.json?auth=$other"
expect 401 "" GET "$own.json"
expect 403 "" GET "/.json?auth=$token"

expect 200 "null" GET /server_1/on_msg.json
"$DUSTLINE_CLOUD" --db "$db" admin set-message "Sandstorm tonight: double coins" 2>>"$tmp/log" || fail "set-message failed"
expect 200 '"Sandstorm tonight: double coins"' GET /server_1/on_msg.json
expect 403 "" PUT "/server_1/on_msg.json?auth=$token" '"hijacked"'
expect 200 "" POST /v1/games:signIn "{}" -H "Authorization: Bearer $token"
code=$(field serverAuthCode)
expect 200 "" POST /v1/accounts:signInWithIdp "{\"serverAuthCode\":\"$code\"}"
expect 400 "" POST /v1/accounts:signInWithIdp "{\"serverAuthCode\":\"$code\"}"
expect 200 "" POST /v1/accounts:signInWithPassword "{\"email\":\"dune.rider@dustline.example\",\"password\":\"$password\"}"
expect 200 "" POST /v1/token "{\"grant_type\":\"refresh_token\",\"refresh_token\":\"$refresh\"}"
fresh=$(field id_token)
stop
grep -q "stopping on SIGTERM" "$tmp/log" || fail "no stop line in the log"

# Over HTTPS on the same database: the record and the tokens outlived the restart.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null || fail "openssl could not make a test certificate"
start --tls-cert "$tmp/cert.pem" --tls-key "$tmp/key.pem"
case "$base" in https://*) ;; *) fail "TLS flags gave $base" ;; esac
expect 200 '"250"' GET "$own/coins.json?auth=$fresh" "" --cacert "$tmp/cert.pem"
expect 200 '"Sandstorm tonight: double coins"' GET /server_1/on_msg.json "" --cacert "$tmp/cert.pem"
stop

# Refusals of the command line.
status=0; "$DUSTLINE_CLOUD" --listen 0.0.0.0:0 --db "$db" >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] && grep -q "beyond loopback" "$tmp/err" || fail "listening beyond loopback without TLS: status $status"
status=0; "$DUSTLINE_CLOUD" --bogus >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown flag gave status $status"
status=0; "$DUSTLINE_CLOUD" --db "$db" --listen 127.0.0.1:0 --tls-cert "$tmp/none.pem" --tls-key "$tmp/none.pem" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "missing TLS files gave status $status"
"$DUSTLINE_CLOUD" --help | grep -q "admin set-message TEXT" || fail "--help does not name the admin command"

# The token secret: made once beside the file, the owner's alone; another one checks no earlier token.
[ "$(stat -c %a "$db.secret")" = 600 ] || fail "the token secret beside the database is not 0600"
made=$(cat "$db.secret")
printf 'a secret of the operator, long enough\n' >"$tmp/secret"
start --token-secret-file "$tmp/secret"
expect 401 "" GET "$own/coins.json?auth=$fresh"
stop
printf 'short\n' >"$tmp/short"
status=0; DUSTLINE_CLOUD_TOKEN_SECRET_FILE="$tmp/short" "$DUSTLINE_CLOUD" --db "$db" --listen 127.0.0.1:0 >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] && grep -q "fewer than 16 bytes" "$tmp/err" || fail "a short token secret gave status $status"

# migrate makes the tables and stops, as often as it is run.
for _ in 1 2; do
  "$DUSTLINE_CLOUD" --db "$tmp/fresh.db" migrate 2>>"$tmp/log" || fail "migrate failed"
done
grep -q "schema at version" "$tmp/log" || fail "migrate did not say the version"

# Eight servers started at once on a new file, as a service manager may start them, all come up
# (the first to open it turns it to WAL while the others wait) and share the secret made beside it.
for round in 1 2 3 4 5 6 7 8 9 10; do
  crowd=()
  for n in 1 2 3 4 5 6 7 8; do
    : >"$tmp/crowd-$n"
    "$DUSTLINE_CLOUD" --listen 127.0.0.1:0 --db "$tmp/crowd-$round.db" >"$tmp/crowd-$n" 2>>"$tmp/log" &
    crowd+=($!)
  done
  urls=()
  for n in 1 2 3 4 5 6 7 8; do
    url=
    for _ in $(seq 200); do
      url=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/crowd-$n")
      [ -n "$url" ] && break
      kill -0 "${crowd[$((n - 1))]}" 2>/dev/null || fail "server $n of eight started at once (round $round) did not start"
      sleep 0.05
    done
    [ -n "$url" ] || fail "server $n of eight started at once (round $round) did not say where it listens"
    urls+=("$url")
  done
  base=${urls[0]}
  expect 200 "" POST /v1/accounts:signUp "{\"email\":\"crowd.$round@dustline.example\",\"password\":\"$password\"}"
  crowd_token=$(sed -n 's/.*"idToken":"\([^"]*\)".*/\1/p' "$tmp/body")
  for url in "${urls[@]:1}"; do
    base=$url
    expect 200 null GET "/server_1/users/crowd_$round@dustline_example.json?auth=$crowd_token"
  done
  for p in "${crowd[@]}"; do kill -TERM "$p"; done
  wait "${crowd[@]}" || fail "a server of eight started at once did not stop cleanly"
  crowd=()
done

for secret in "$made" "$crowd_token" "crowd.10@" "a secret of the operator" "$password" "$token" "$refresh" "$fresh" "$code" "dune.rider@" "dune_rider@"; do
  if grep -qF -- "$secret" "$tmp/log"; then fail "the log holds a secret or an e-mail: $secret"; fi
done
echo "cloud server: all checks passed"
