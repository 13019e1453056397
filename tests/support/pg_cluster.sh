#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for a test: its own data directory and socket folder in a new
# temporary directory, on a free port, stopped and removed at the end whatever happens.
#
#   bash tests/support/pg_cluster.sh run COMMAND [ARG...]
#       starts a cluster, runs COMMAND with DUSTLINE_PG_URL (postgresql://… of the database
#       "dustline", over the cluster's unix socket) and DUSTLINE_PG_DIR (the temporary directory)
#       set, stops and removes the cluster, and exits with COMMAND's status.
#   source tests/support/pg_cluster.sh; pg_cluster_start; …; pg_cluster_stop
#       the same from a script with a trap of its own (pg_cluster_stop belongs in it).
#
# Without initdb and pg_ctl (Debian's postgresql package; DUSTLINE_PG_BIN names another folder)
# it says so in one line and exits 77, which the tests declare as their skip code. Run as root,
# the cluster runs as the postgres user, which PostgreSQL insists on.

pg_cluster_dir=
pg_cluster_as=()
pg_cluster_bin=

# The folder holding initdb and pg_ctl (DUSTLINE_PG_BIN alone when set, else Debian's, newest
# version first, else the PATH's); "" when there is none.
pg_cluster_find_bin() {
  local dir candidates
  if [ -n "${DUSTLINE_PG_BIN:-}" ]; then
    candidates=("$DUSTLINE_PG_BIN")
  else
    candidates=($(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV)
      "$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")")
  fi
  for dir in "${candidates[@]}"; do
    if [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return
    fi
  done
}

# pg_cluster_skip WHY: the test cannot run here.
pg_cluster_skip() {
  echo "SKIPPED: $1"
  exit 77
}

pg_cluster_log() {
  echo "--- $1"
  cat "$pg_cluster_dir/$1" 2>/dev/null || true
}

# Starts the cluster and sets DUSTLINE_PG_URL and DUSTLINE_PG_DIR; exits 77 when it cannot be had.
pg_cluster_start() {
  pg_cluster_bin=$(pg_cluster_find_bin)
  [ -n "$pg_cluster_bin" ] || pg_cluster_skip "no PostgreSQL server here (initdb, pg_ctl: Debian's postgresql)"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || pg_cluster_skip "run as root, and no postgres user to run PostgreSQL"
    pg_cluster_as=(runuser -u postgres --)
  fi
  pg_cluster_dir=$(mktemp -d "${TMPDIR:-/tmp}/dustline-pg-XXXXXX")
  mkdir "$pg_cluster_dir/socket"
  [ ${#pg_cluster_as[@]} -eq 0 ] || chown -R postgres: "$pg_cluster_dir"
  # Local connections trust: the socket folder is the cluster owner's alone. TCP, on loopback
  # only, asks for a password that nobody was given.
  if ! (cd "$pg_cluster_dir" && "${pg_cluster_as[@]}" "$pg_cluster_bin/initdb" -D "$pg_cluster_dir/data" -U postgres \
    -E UTF8 --no-locale --no-sync --auth-local=trust --auth-host=scram-sha-256 >"$pg_cluster_dir/initdb.log" 2>&1); then
    pg_cluster_log initdb.log
    echo "FAILED: initdb"
    return 1
  fi
  local port attempt
  # A port taken meanwhile makes the start fail: another is tried.
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if (cd "$pg_cluster_dir" && "${pg_cluster_as[@]}" "$pg_cluster_bin/pg_ctl" -D "$pg_cluster_dir/data" -w -t 30 \
      -l "$pg_cluster_dir/server.log" \
      -o "-p $port -k $pg_cluster_dir/socket -c listen_addresses=127.0.0.1" start >/dev/null 2>&1); then
      break
    fi
    port=
  done
  if [ -z "$port" ]; then
    pg_cluster_log server.log
    echo "FAILED: pg_ctl start"
    return 1
  fi
  if ! (cd "$pg_cluster_dir" && "${pg_cluster_as[@]}" "$pg_cluster_bin/createdb" -h "$pg_cluster_dir/socket" \
    -p "$port" -U postgres dustline >"$pg_cluster_dir/createdb.log" 2>&1); then
    pg_cluster_log createdb.log
    echo "FAILED: createdb"
    return 1
  fi
  export DUSTLINE_PG_URL="postgresql://postgres@/dustline?host=$pg_cluster_dir/socket&port=$port"
  export DUSTLINE_PG_DIR="$pg_cluster_dir"
  echo "pg_cluster: $DUSTLINE_PG_URL" >&2
}

# Stops the cluster (fast, then immediate, then the postmaster killed) and removes its directory.
pg_cluster_stop() {
  [ -n "$pg_cluster_dir" ] || return 0
  local data="$pg_cluster_dir/data"
  if [ -f "$data/postmaster.pid" ]; then
    local pid
    pid=$(head -1 "$data/postmaster.pid")
    (cd "$pg_cluster_dir" && "${pg_cluster_as[@]}" "$pg_cluster_bin/pg_ctl" -D "$data" -m fast -w -t 20 stop) \
      >/dev/null 2>&1 ||
      (cd "$pg_cluster_dir" && "${pg_cluster_as[@]}" "$pg_cluster_bin/pg_ctl" -D "$data" -m immediate -w -t 10 stop) \
        >/dev/null 2>&1 || true
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  rm -rf "$pg_cluster_dir"
  pg_cluster_dir=
}

# run COMMAND...: the cluster for the length of COMMAND.
pg_cluster_run() {
  local child=
  trap 'pg_cluster_stop' EXIT
  # COMMAND runs in the background, in a process group of its own, so that a signal reaches this
  # script while it waits and is handed on to all that COMMAND started.
  trap '[ -z "$child" ] || kill -TERM -- "-$child" 2>/dev/null; exit 143' TERM
  trap '[ -z "$child" ] || kill -INT -- "-$child" 2>/dev/null; exit 130' INT
  pg_cluster_start || exit 1
  local status=0
  set -m
  "$@" &
  child=$!
  set +m
  wait "$child" || status=$?
  child=
  exit "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  if [ "${1:-}" != run ] || [ $# -lt 2 ]; then
    echo "usage: pg_cluster.sh run COMMAND [ARG...]" >&2
    exit 2
  fi
  shift
  pg_cluster_run "$@"
fi
