# The window opens where, as large and as full as it was left; --windowed and --fullscreen
# override the save, and a saved place that fits no display falls back to the default.
source "$E2E_DIR/lib.bash"

window() {  # window SCRIPT [FLAG...]: one window run on $data; its output goes to $tmp/out
  local script=$1
  shift
  printf '%s\nquit\n' "$script" >"$tmp/script"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1600x900x24" \
    "$DUSTLINE" --offline --data-dir "$data" "$@" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || fail "window run $*"
}

play 'set-pref win_x int 40
set-pref win_y int 30
set-pref win_w int 900
set-pref win_h int 500' || fail "saved place"
window 'frames 5
window'
grep -qF '{"x":40,"y":30,"w":900,"h":500,"fullscreen":false}' "$tmp/out" || fail "saved place and size: $(cat "$tmp/out")"

window 'key F11
frames 5
window'
grep -qF '"fullscreen":true' "$tmp/out" || fail "F11 should go fullscreen"
play 'expect-pref win_full 1
expect-pref win_w 900' || fail "the fullscreen state and the windowed size should be saved"

window 'frames 5
window'
grep -qF '"fullscreen":true' "$tmp/out" || fail "the next start should be fullscreen again"
window 'frames 5
window' --windowed
grep -qF '"w":900,"h":500,"fullscreen":false' "$tmp/out" || fail "--windowed should win: $(cat "$tmp/out")"
window 'frames 5
window' --fullscreen
grep -qF '"fullscreen":true' "$tmp/out" || fail "--fullscreen should win"

play 'set-pref win_x int 90000
set-pref win_w int 5' || fail "a place off every display"
window 'frames 5
window' --windowed
grep -qF '"w":1280,"h":720,"fullscreen":false' "$tmp/out" || fail "an impossible size should give the default: $(cat "$tmp/out")"
