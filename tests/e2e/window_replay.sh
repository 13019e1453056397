# A run recorded headless plays back in the real window to the same phase ends, and a window run
# recorded through its own event handling (Esc included) plays back headless.
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
set-pref tut_1 int 1
enter-mission 1 1
wait-scene 3 900
press changeSpeed 4
press startMission
seconds 12
' --bot basic --record "$tmp/headless.replay" || fail "recording run"
grep '"state"' "$tmp/headless.replay" | python3 -c 'import json,sys; [print(json.loads(l)["state"]) for l in sys.stdin]' >"$tmp/recorded"
[ -s "$tmp/recorded" ] || fail "no phase end was recorded"

status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --data-dir "$data" --replay "$tmp/headless.replay" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window replay exited $status"
diff "$tmp/recorded" "$tmp/out" >/dev/null || fail "window replay differs: $(diff "$tmp/recorded" "$tmp/out")"

printf '%s\n' 'set-pref tc string set' 'set-pref tut_1 int 1' 'enter-mission 1 1' 'wait-scene 3 900' \
  'press chooseGun TALOS' 'key Escape' 'press chooseGun TALOS' 'tap "Tile (105)"' 'press changeSpeed 4' 'press startMission' 'seconds 12' \
  'quit' >"$tmp/script"
status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --offline --data-dir "$data" --record "$tmp/window.replay" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window recording exited $status"
grep -q '"in":"key","key":"Escape"' "$tmp/window.replay" || fail "the window's Esc should be recorded"
grep '"state"' "$tmp/window.replay" | python3 -c 'import json,sys; [print(json.loads(l)["state"]) for l in sys.stdin]' >"$tmp/recorded"
grep -q '"guns":1' "$tmp/recorded" || fail "the one gun should stand at the phase ends: $(cat "$tmp/recorded")"
status=0
"$DUSTLINE" --headless --data-dir "$tmp/replay-data" --replay "$tmp/window.replay" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "headless replay of the window run exited $status: $(cat "$tmp/out")"
diff "$tmp/recorded" "$tmp/out" >/dev/null || fail "headless replay of the window run differs"
