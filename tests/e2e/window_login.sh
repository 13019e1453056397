# The game opens its real window on the login scene and draws it.
source "$E2E_DIR/lib.bash"
: "${DUSTLINE_PNGSTAT:?}"

printf 'expect-scene 0\nframes 30\nshot %s\nquit\n' "$tmp/window.png" >"$tmp/script"
status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --offline --data-dir "$data" --frame-times "$tmp/frames.tsv" --script "$tmp/script" \
  >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window run exited $status"
# The start-up a player waits through: the first present, timed once, before the first frame's line.
[ "$(sed -n 2p "$tmp/frames.tsv" | cut -f1)" = first_frame_ms ] || fail "first frame: $(head -3 "$tmp/frames.tsv")"
[ "$(grep -c first_frame_ms "$tmp/frames.tsv")" -eq 1 ] || fail "first frame timed more than once"
[ -s "$tmp/window.png" ] || fail "no screenshot"
read -r size colours < <("$DUSTLINE_PNGSTAT" "$tmp/window.png")
[ "$colours" -gt 50 ] || fail "screenshot $size has only $colours colours"
