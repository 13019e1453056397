# A new player's first battle opens with its briefing: it types itself, taps go through it, it is
# marked as seen, and the next visit goes straight to the battle.
source "$E2E_DIR/lib.bash"

taps=''
for i in $(seq 1 8); do taps+=$'tap tut_panel\nseconds 3\n'; done
play "
set-pref tc string set
enter-mission 1 1
wait-scene 3 900
expect-pref tut_1 absent
seconds 3
text tut_msg
$taps
expect-pref tut_1 1
" || fail "first briefing"
sed -n 1p "$tmp/out" | grep -q '[a-z]' || fail "the first line should have typed itself: $(sed -n 1p "$tmp/out")"

play '
enter-mission 1 1
wait-scene 3 900
seconds 4
text tut_msg
' || fail "second visit"
[ -z "$(sed -n 1p "$tmp/out")" ] || fail "the briefing should not come back: $(sed -n 1p "$tmp/out")"
