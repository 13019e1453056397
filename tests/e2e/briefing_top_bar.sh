# The first briefing of a battle opens below the top bar: the mission's name, the phase and the
# lives stay readable while it is typed (at every UI size): none of them lies under it.
source "$E2E_DIR/lib.bash"

for size in 100 150; do
  rm -rf "$data"
  play "set-pref tc string set
set-pref ui_scale int $size" || fail "set-up"
  for label in mission level_display left; do
    play "
enter-mission 1 1
wait-scene 3 900
seconds 2
show tut_panel
tap $label
" || true
    grep -q '"name":"tut_panel"' "$tmp/out" || fail "the briefing should show"
    grep -q '"active":true' "$tmp/out" || fail "the briefing should be open: $(cat "$tmp/out")"
    # A tap on the label may meet the bar itself, never the briefing.
    if grep -q "covered by tut_" "$tmp/out"; then fail "$label lies under the briefing at $size %"; fi
  done
done
