# From the main menu to the settings: both sliders moved as a drag would, back to the menu, and the
# volumes are in the save; the next start shows them again. The closed upgrade button refuses.
source "$E2E_DIR/lib.bash"

play 'set-pref tc string set' || fail "terms accepted"
play '
wait-scene 1 600
frames 40
press gotoUpgrades
frames 30
expect-text txt You must finish the first battle
expect-scene 1
press gotoSettings
wait-scene 8 5
set-slider mv 0
set-slider fxv 0.25
expect-text mv_value 0%
expect-text fxv_value 25%
press back 4
wait-scene 4 5
frames 30
expect-pref mv 0
expect-pref fxv 0.25
press gotoHelp
wait-scene 9 5
press clickItem 1
show page_enemies
press goHome
wait-scene 4 5
frames 30
' || fail "menu to settings"
grep -q '"active":true' <(grep '"name":"page_enemies"' "$tmp/out") || fail "the enemies tab should show its page"

play '
wait-scene 1 600
frames 30
press gotoSettings
wait-scene 8 5
show mv
show fxv
' || fail "second start"
sed -n 1p "$tmp/out" | grep -Eq '"value":0(\.0)?[,}]' || fail "music volume not kept: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"value":0.25[,}]' || fail "effect volume not kept: $(sed -n 2p "$tmp/out")"
