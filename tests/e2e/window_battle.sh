# A battle in the real window: the built-in player builds and fights through mouse taps, and the
# frame shows the map, the guns and the units.
source "$E2E_DIR/lib.bash"
: "${DUSTLINE_PNGSTAT:?}"

printf 'set-pref tc string set\nenter-mission 1 2\nwait-scene 3 900\nseconds 20\nbattle\nshot %s\nquit\n' "$tmp/battle.png" >"$tmp/script"
status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --offline --bot basic --data-dir "$data" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window run exited $status"
grep -q '"guns":[1-9]' "$tmp/out" || fail "no gun was built through the window's taps"
grep -q '"bat_ekill":[1-9]' "$tmp/out" || fail "nothing was destroyed"
read -r size colours < <("$DUSTLINE_PNGSTAT" "$tmp/battle.png")
[ "$colours" -gt 500 ] || fail "screenshot $size has only $colours colours"

# The window's Esc, back key and right click drop a picked gun: the taps after them build nothing.
printf '%s\n' 'set-pref tc string set' 'set-pref tut_2 int 1' 'enter-mission 1 2' 'wait-scene 3 900' \
  'press chooseGun TALOS' 'key Escape' 'tap "Tile (105)"' 'press chooseGun TALOS' 'key AC_Back' 'tap "Tile (106)"' \
  'press chooseGun TALOS' 'right-click 900 300' 'tap "Tile (102)"' 'battle' 'quit' >"$tmp/script"
status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --offline --data-dir "$data" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window run exited $status"
grep -q '"guns":0' "$tmp/out" || fail "a dropped pick built a gun"

# The pause menu opened in the window shows the battle behind it blurred, as headless shots do.
printf '%s\n' 'set-pref tc string set' 'set-pref tut_2 int 1' 'enter-mission 1 2' 'wait-scene 3 900' 'seconds 1' \
  "shot $tmp/sharp.png" 'key P' 'seconds 1' "shot $tmp/paused.png" 'quit' >"$tmp/script"
status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$DUSTLINE" --windowed --offline --data-dir "$data" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "window run exited $status"
read -r size colours sharp < <("$DUSTLINE_PNGSTAT" "$tmp/sharp.png" 20 200 280 360)
read -r size colours blurred < <("$DUSTLINE_PNGSTAT" "$tmp/paused.png" 20 200 280 360)
[ $((blurred * 4)) -lt "$sharp" ] || fail "the window's pause menu should blur the battle: $blurred against $sharp"
