# Mission 1 from a fresh start: three guns built by hand, one sold again, then the built-in
# player carries on through the same controls and wins with three stars.
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
enter-mission 1 1
wait-scene 3 900
press chooseGun TALOS
tap "Tile (105)"
tap "Tile (102)"
tap "Tile (106)"
battle
tap "Tile (106)"
tap op1
battle
seconds 900
battle
expect-text fin_b_title MISSION COMPLETE
expect-text xp EARNING 330
expect-pref mis1 3
expect-pref prog 2
expect-pref coins 330
press gotoHome
wait-scene 2 60
' --bot basic || fail "won mission"
sed -n 1p "$tmp/out" | grep -q '"gp":0,.*"guns":3' || fail "three TALOS should use the 300 GP: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"gp":50,.*"guns":2' || fail "selling pays half back: $(sed -n 2p "$tmp/out")"
sed -n 3p "$tmp/out" | grep -q '"finish":true.*"life":10' || fail "mission not won with every life: $(sed -n 3p "$tmp/out")"
