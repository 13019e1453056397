#!/usr/bin/env bash
# pg_cluster.sh: a cluster answers SQL while its command runs, and afterwards nothing of it is left
# (no postmaster, no directory), whether the command passed, failed or the wrapper was stopped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

# The command run inside: notes the cluster's directory and postmaster, then does what it is told.
cat >"$tmp/inside.sh" <<'INSIDE'
set -eu
echo "$DUSTLINE_PG_DIR" >"$NOTES/dir"
head -1 "$DUSTLINE_PG_DIR/data/postmaster.pid" >"$NOTES/pid"
case "$1" in
  select) psql "$DUSTLINE_PG_URL" -XtAc 'SELECT 1' >"$NOTES/answer" ;;
  fail) exit 3 ;;
  hang)
    sleep 60 &
    echo $! >"$NOTES/sleeper"
    touch "$NOTES/started"
    wait ;;
esac
INSIDE

# wrapped CASE: pg_cluster.sh run around inside.sh CASE; its status printed.
wrapped() {
  local status=0
  NOTES="$tmp/$1" bash "$here/pg_cluster.sh" run bash "$tmp/inside.sh" "$1" >"$tmp/$1.out" 2>&1 || status=$?
  [ "$status" -ne 77 ] || { cat "$tmp/$1.out"; exit 77; }
  echo "$status"
}

# gone CASE: the cluster that CASE ran on is stopped and removed.
gone() {
  local pid dir
  pid=$(cat "$tmp/$1/pid") dir=$(cat "$tmp/$1/dir")
  [ -n "$pid" ] && [ -n "$dir" ] || fail "$1: the command did not see the cluster"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$pid" 2>/dev/null || fail "$1: the postmaster $pid is still running"
  [ ! -e "$dir" ] || fail "$1: $dir is still there"
}

# Where the server is missing, one line and the skip code.
status=0
DUSTLINE_PG_BIN="$tmp/none" bash "$here/pg_cluster.sh" run true >"$tmp/none.out" 2>&1 || status=$?
[ "$status" -eq 77 ] && [ "$(wc -l <"$tmp/none.out")" -eq 1 ] || fail "no server: status $status, $(cat "$tmp/none.out")"

mkdir "$tmp/select" "$tmp/fail" "$tmp/hang"
command -v psql >/dev/null || { echo "SKIPPED: no psql"; exit 77; }

status=$(wrapped select)
[ "$status" -eq 0 ] || { cat "$tmp/select.out"; fail "SELECT 1 run ended with status $status"; }
[ "$(cat "$tmp/select/answer")" = 1 ] || fail "SELECT 1 answered '$(cat "$tmp/select/answer")'"
grep -q '^pg_cluster: postgresql://' "$tmp/select.out" || fail "no URL line"
gone select

status=$(wrapped fail)
[ "$status" -eq 3 ] || { cat "$tmp/fail.out"; fail "a command's status 3 came back as $status"; }
gone fail

NOTES="$tmp/hang" bash "$here/pg_cluster.sh" run bash "$tmp/inside.sh" hang >"$tmp/hang.out" 2>&1 &
wrapper=$!
for _ in $(seq 300); do [ -e "$tmp/hang/started" ] && break; sleep 0.1; done
[ -e "$tmp/hang/started" ] || { cat "$tmp/hang.out"; fail "the hanging command never started"; }
kill -TERM "$wrapper"
status=0
wait "$wrapper" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM ended the wrapper with status $status"
gone hang
sleeper=$(cat "$tmp/hang/sleeper")
for _ in $(seq 50); do kill -0 "$sleeper" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$sleeper" 2>/dev/null || fail "what the stopped command started is still running"
echo "pg_cluster: passed"
