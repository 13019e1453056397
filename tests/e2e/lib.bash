# Shared by the end-to-end tests: a fresh data directory and a way to run a script headless.
set -euo pipefail
: "${DUSTLINE:?path of the dustline binary}"
tmp=$(mktemp -d)
data="$tmp/data"
# A run that names no data dir must not reach the real save of whoever runs the tests, nor meet
# another test's lock there; nor may an online one start or share the real home's cloud server.
export XDG_DATA_HOME="$tmp/xdg"

# The user's own cloud server that this test's games started goes by itself within a few seconds
# of the last one's quit: the test waits for that, so that none outlives it.
user_cloud_gone() {
  local pid
  pid=$(sed -n 2p "$XDG_DATA_HOME/dustline-cloud/server.port" 2>/dev/null || true)
  [ -n "$pid" ] || return 0
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
}
# start_cloud: a dustline-cloud of the test's own on a free loopback port, on $tmp/cloud.db with its
# log in $tmp/cloud.log; sets $base to its address and $server to its process, stopped at the end.
server=
start_cloud() {
  local cloud
  cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
  [ -x "$cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
  : >"$tmp/cloud.out"
  "$cloud" --listen 127.0.0.1:0 --db "$tmp/cloud.db" >"$tmp/cloud.out" 2>"$tmp/cloud.log" &
  server=$!
  for _ in $(seq 100); do
    base=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/cloud.out")
    [ -n "$base" ] && return 0
    sleep 0.05
  done
  fail "the server did not start"
}
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; user_cloud_gone; rm -rf "$tmp"' EXIT

# play SCRIPT-TEXT [FLAG...]: runs the game headless on $data with the script on standard input
# and any further flags; standard output goes to $tmp/out, and the exit status is returned. It plays
# offline unless ONLINE is set, so a test that does not need the cloud server does not start one.
play() {
  local status=0 script=$1
  shift
  local online=(--offline)
  [ -n "${ONLINE:-}" ] && online=()
  printf '%s\n' "$script" | "$DUSTLINE" --headless --data-dir "$data" "${online[@]}" "$@" --script - >"$tmp/out" 2>"$tmp/err" || status=$?
  return $status
}

fail() {
  echo "FAILED: $*"
  echo "--- output"; cat "$tmp/out" 2>/dev/null || true
  echo "--- log"; cat "$tmp/err" 2>/dev/null || true
  exit 1
}

expect_out() { grep -qF -- "$1" "$tmp/out" || fail "output lacks: $1"; }
