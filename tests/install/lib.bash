# Shared by the install tests: the end-to-end helpers, played on an installed copy of the game.
source "$E2E_DIR/lib.bash"
: "${BUILD_DIR:?build folder}" "${CMAKE:?}" "${CPACK:?}"

# use_game PROGRAM: `play` runs PROGRAM from now on (through the emulator in a cross build).
use_game() {
  if [ -n "${DUSTLINE_EMULATOR:-}" ]; then
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$DUSTLINE_EMULATOR" "$1" >"$tmp/emulated-game"
    chmod +x "$tmp/emulated-game"
    DUSTLINE="$tmp/emulated-game"
  else
    DUSTLINE="$1"
  fi
}

# A first start on the login scene that opens the privacy policy: headless, the address is logged.
play_login() {
  rm -rf "$data"
  play '
expect-scene 0
press gotoTC
frames 1
'
}

# expect_opened URL: the last play logged opening URL (on standard error or in the log file).
expect_opened() {
  grep -qsF "open address $1" "$tmp/err" "$data/dustline.log" || fail "did not open $1"
}
