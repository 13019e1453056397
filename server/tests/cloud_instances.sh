#!/usr/bin/env bash
# Three dustline-cloud instances over one database answer as one: an account made through one
# signs in through another, a write through one reads back through another, a token of one is
# taken by another, wrong passwords count across them (behind a trusted proxy by the address it
# names), and kill -9 of one in a stream of PATCHes loses none that it answered.
#
#   cloud_instances.sh sqlite       over one SQLite file of its own
#   cloud_instances.sh postgresql   over DUSTLINE_PG_URL (tests/support/pg_cluster.sh run sets it)
set -euo pipefail
: "${DUSTLINE_CLOUD:?path of the dustline-cloud binary}"
backend=${1:?sqlite or postgresql}
tmp=$(mktemp -d)
declare -A pid=() base=()
cleanup() {
  local name
  touch "$tmp/stop"
  for name in "${!pid[@]}"; do kill -TERM "${pid[$name]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
password='dunes-all-the-way-down-7'

fail() {
  echo "FAILED ($backend): $*"
  local name
  for name in A B C; do
    echo "--- log of $name"
    cat "$tmp/log-$name" 2>/dev/null || true
  done
  exit 1
}

case "$backend" in
  sqlite) db="$tmp/cloud.db" ;;
  postgresql)
    : "${DUSTLINE_PG_URL:?run under tests/support/pg_cluster.sh run}"
    db=$DUSTLINE_PG_URL
    "$DUSTLINE_CLOUD" --db "$db" migrate >/dev/null 2>"$tmp/log-migrate" || fail "migrate: $(cat "$tmp/log-migrate")"
    # A secret kept in the database would tell a copy of it everything: a server needs the file.
    status=0
    "$DUSTLINE_CLOUD" --db "$db" --listen 127.0.0.1:0 >/dev/null 2>"$tmp/log-nosecret" || status=$?
    [ "$status" -eq 1 ] && grep -q "needs --token-secret-file" "$tmp/log-nosecret" ||
      fail "a server without a token secret file: status $status, $(cat "$tmp/log-nosecret")"
    ;;
  *) fail "unknown backend $backend" ;;
esac

# Every instance signs with the same secret, as an operator sets them up.
head -c 32 /dev/urandom >"$tmp/secret"
chmod 600 "$tmp/secret"
secret_flags=(--token-secret-file "$tmp/secret")

# launch NAME: an instance on 127.0.0.1 and a free port, not yet waited for.
launch() {
  : >"$tmp/out-$1"
  "$DUSTLINE_CLOUD" --listen 127.0.0.1:0 --db "$db" "${secret_flags[@]}" --trusted-proxy 127.0.0.3 \
    >"$tmp/out-$1" 2>>"$tmp/log-$1" &
  pid[$1]=$!
}

# listening NAME: waits for the instance to say where it listens; sets base[NAME].
listening() {
  local url
  for _ in $(seq 200); do
    url=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/out-$1")
    if [ -n "$url" ]; then
      base[$1]=$url
      return 0
    fi
    kill -0 "${pid[$1]}" 2>/dev/null || fail "instance $1 did not start"
    sleep 0.05
  done
  fail "instance $1 did not say where it listens"
}

# req NAME METHOD PATH [BODY] [CURL-FLAG...]: the answer's body in $tmp/body, its status printed.
req() {
  local name=$1 method=$2 path=$3 body=${4:-}
  shift $(($# < 4 ? $# : 4))
  curl -s --max-time 10 -o "$tmp/body" -w '%{http_code}' -X "$method" -H 'Content-Type: application/json' \
    ${body:+--data-binary "$body"} "$@" "${base[$name]}$path" || true
}

# expect STATUS NAME METHOD PATH [BODY] [CURL-FLAG...]
expect() {
  local status=$1 got
  shift
  got=$(req "$@")
  [ "$got" = "$status" ] || fail "$2 $3 through $1: status $got, not $status ($(cat "$tmp/body"))"
}

field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p" "$tmp/body"; }

signin() { echo "{\"email\":\"sand.walker@dustline.example\",\"password\":\"$1\"}"; }

# A makes the database; B and C then start at once, as a service manager starts them.
launch A
listening A
for name in B C; do launch "$name"; done
for name in B C; do listening "$name"; done

expect 200 A POST /v1/accounts:signUp "{\"email\":\"Sand.Walker@dustline.example\",\"password\":\"$password\",\"displayName\":\"Walker\"}"
first=$(field idToken)
first_refresh=$(field refreshToken)
expect 400 C POST /v1/accounts:signUp "{\"email\":\"sand.walker@dustline.example\",\"password\":\"$password\"}"
grep -q EMAIL_EXISTS "$tmp/body" || fail "a second sign-up through C: $(cat "$tmp/body")"
expect 200 B POST /v1/accounts:signInWithPassword "$(signin "$password")"
token=$(field idToken)
refresh=$(field refreshToken)
[ -n "$token" ] && [ -n "$refresh" ] || fail "the sign-in through B gave no tokens"

own="/server_1/users/sand_walker@dustline_example"
expect 200 B PATCH "$own.json?auth=$token" '{"coins":"410","prog":"7"}'
expect 200 C GET "$own.json?auth=$token"
[ "$(cat "$tmp/body")" = '{"coins":"410","prog":"7"}' ] || fail "C read $(cat "$tmp/body") after B's PATCH"
# A's token, and its refresh token, are good on C; a sign-out through B ends them on C.
expect 200 C GET "$own/coins.json?auth=$first"
[ "$(cat "$tmp/body")" = '"410"' ] || fail "C read $(cat "$tmp/body") with A's token"
expect 200 C POST /v1/token "{\"grant_type\":\"refresh_token\",\"refresh_token\":\"$first_refresh\"}"
renewed=$(field id_token)
expect 200 B POST /v1/accounts:signOut "{\"refreshToken\":\"$first_refresh\"}"
expect 401 C GET "$own.json?auth=$renewed"
expect 401 A GET "$own.json?auth=$first"

# Wrong passwords from one address spread over the three count as on one instance: five fail,
# then the pair waits 2 s, through any of them, right password or not.
for name in A B C A B; do
  expect 400 "$name" POST /v1/accounts:signInWithPassword "$(signin wrong-password)"
done
expect 429 C POST /v1/accounts:signInWithPassword "$(signin wrong-password)"
expect 429 A POST /v1/accounts:signInWithPassword "$(signin "$password")"
# Another address that has not failed signs in at once.
expect 200 B POST /v1/accounts:signInWithPassword "$(signin "$password")" --interface 127.0.0.2
sleep 3
expect 200 C POST /v1/accounts:signInWithPassword "$(signin "$password")"
# The success cleared the pair on every instance: the next wrong one is only wrong.
expect 400 A POST /v1/accounts:signInWithPassword "$(signin wrong-password)"

# Behind a reverse proxy (127.0.0.3, trusted by every instance) each client counts by the address
# the proxy names: one client's failures leave another signing in at once through the same proxy.
proxy=(--interface 127.0.0.3 -H 'X-Forwarded-For: 203.0.113.7')
for name in B C A B C; do
  expect 400 "$name" POST /v1/accounts:signInWithPassword "$(signin wrong-password)" "${proxy[@]}"
done
expect 429 A POST /v1/accounts:signInWithPassword "$(signin "$password")" "${proxy[@]}"
expect 200 B POST /v1/accounts:signInWithPassword "$(signin "$password")" --interface 127.0.0.3 \
  -H 'X-Forwarded-For: 203.0.113.7, 198.51.100.2'
# Anyone else's X-Forwarded-For is ignored: 127.0.0.4 is throttled as itself whatever it claims.
for n in 1 2 3 4 5; do
  expect 400 C POST /v1/accounts:signInWithPassword "$(signin wrong-password)" --interface 127.0.0.4 \
    -H "X-Forwarded-For: 198.51.100.$n"
done
expect 429 A POST /v1/accounts:signInWithPassword "$(signin "$password")" --interface 127.0.0.4 \
  -H 'X-Forwarded-For: 198.51.100.9'

# kill -9 of B in the middle of three streams of PATCHes to it: every PATCH that B answered 200
# reads back through C. Writer W sets "wW_N": "N" for N = 1, 2, ... and notes each N answered 200.
writer() {
  local w=$1 n=0 status
  : >"$tmp/acked-$w"
  while [ ! -e "$tmp/stop" ] && [ "$n" -lt 3000 ]; do
    n=$((n + 1))
    status=$(curl -s --max-time 5 -o /dev/null -w '%{http_code}' -X PATCH -H 'Content-Type: application/json' \
      --data-binary "{\"w${w}_$n\":\"$n\"}" "${base[B]}$own.json?auth=$token") || true
    if [ "$status" = 200 ]; then echo "$n" >>"$tmp/acked-$w"; fi
    echo "$n" >"$tmp/sent-$w"
  done
}
acked() { cat "$tmp"/acked-? 2>/dev/null | wc -l; }
writers=()
for w in 1 2 3; do
  writer "$w" &
  writers+=($!)
done
for _ in $(seq 400); do
  [ "$(acked)" -ge 150 ] && break
  sleep 0.05
done
kill -KILL "${pid[B]}"
status=0
wait "${pid[B]}" || status=$?
unset 'pid[B]'
[ "$status" -eq 137 ] || fail "kill -9 ended B with status $status"
# The writers meet the closed port a while, then stop; whatever they noted B answered before.
sleep 0.3
touch "$tmp/stop"
wait "${writers[@]}"
before=$(acked)
[ "$before" -ge 1 ] || fail "B answered none of the PATCHes"

expect 200 C GET "$own.json?auth=$token"
record=$(cat "$tmp/body")
lost=0 sent=0 stored=0
for w in 1 2 3; do
  while read -r n; do
    [[ $record == *"\"w${w}_$n\":\"$n\""* ]] || lost=$((lost + 1))
  done <"$tmp/acked-$w"
  last=$(cat "$tmp/sent-$w")
  sent=$((sent + last))
  for n in $(seq "$last"); do
    if [[ $record == *"\"w${w}_$n\":\"$n\""* ]]; then stored=$((stored + 1)); fi
  done
done
echo "kill -9 ($backend): $before PATCHes answered 200 before the kill, $((before - lost)) of them read back" \
  "through C; $sent sent in all, $stored stored"
[ "$lost" -eq 0 ] || fail "$lost PATCHes answered 200 by B before its kill -9 are gone"
[[ $record == *'"coins":"410"'* ]] || fail "the record lost its coins: $record"
# What was stored reads through A too.
n=$(head -1 "$tmp/acked-1")
if [ -n "$n" ]; then
  expect 200 A GET "$own/w1_$n.json?auth=$token"
  [ "$(cat "$tmp/body")" = "\"$n\"" ] || fail "A read $(cat "$tmp/body") for w1_$n"
fi

for secret in "$password" "$token" "$refresh" "$first" "$first_refresh" "$renewed" "sand.walker@" "sand_walker@"; do
  if cat "$tmp"/log-? | grep -qF -- "$secret"; then fail "a log holds a secret or an e-mail: $secret"; fi
done
echo "cloud instances ($backend): all checks passed"
