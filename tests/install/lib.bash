# Shared by the install tests: the end-to-end helpers, played on an installed copy of the game.
source "$E2E_DIR/lib.bash"
: "${BUILD_DIR:?build folder}" "${CMAKE:?}" "${CPACK:?}"

# runnable PROGRAM: a path that runs PROGRAM here (through the emulator in a cross build).
runnable() {
  if [ -z "${DUSTLINE_EMULATOR:-}" ]; then
    echo "$1"
    return
  fi
  local wrapper
  wrapper="$tmp/emulated-$(basename "$1")"
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$DUSTLINE_EMULATOR" "$1" >"$wrapper"
  chmod +x "$wrapper"
  echo "$wrapper"
}

# use_game PROGRAM: `play` runs PROGRAM from now on.
use_game() { DUSTLINE=$(runnable "$1"); }

# cloud_starts PROGRAM: the cloud server starts on a free loopback port with its default games
# file, says where it listens, and stops on SIGTERM.
cloud_starts() {
  local cloud pid status=0
  cloud=$(runnable "$1")
  "$cloud" --listen 127.0.0.1:0 --db "$tmp/cloud.db" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  for _ in $(seq 200); do
    if grep -q '^dustline-cloud listening on ' "$tmp/out"; then
      kill -TERM "$pid"
      wait "$pid" || status=$?
      return "$status"
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 1
}

# A first start on the login scene that opens the privacy policy: headless, the address is logged.
play_login() {
  rm -rf "$data"
  play '
expect-scene 0
press gotoTC
frames 1
' --offline
}

# expect_opened URL: the last play logged opening URL (on standard error or in the log file).
expect_opened() {
  grep -qsF "open address $1" "$tmp/err" "$data/dustline.log" || fail "did not open $1"
}
