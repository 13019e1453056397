# Shared by the end-to-end tests: a fresh data directory and a way to run a script headless.
set -euo pipefail
: "${DUSTLINE:?path of the dustline binary}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$tmp/data"
# A run that names no data dir must not reach the real save of whoever runs the tests, nor meet
# another test's lock there.
export XDG_DATA_HOME="$tmp/xdg"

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
