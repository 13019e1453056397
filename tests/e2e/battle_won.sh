# Mission 1 for a player who has had its briefing: three guns built by hand, one sold again, then
# the built-in player carries on through the same controls and wins. On its own, the built-in
# player wins a fresh player's mission 1 with every life.
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
set-pref tut_1 int 1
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
pref mis1
pref coins
press gotoHome
wait-scene 2 60
' --bot basic || fail "won mission"
sed -n 1p "$tmp/out" | grep -q '"gp":0,.*"guns":3' || fail "three TALOS should use the 300 GP: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"gp":50,.*"guns":2' || fail "selling pays half back: $(sed -n 2p "$tmp/out")"
sed -n 3p "$tmp/out" | grep -q '"finish":true.*"life":[1-9]' || fail "mission not won: $(sed -n 3p "$tmp/out")"
stars=$(sed -n 4p "$tmp/out"); coins=$(sed -n 5p "$tmp/out")
case "$stars:$coins" in 3:330 | 2:220 | 1:110) ;; *) fail "stars $stars and coins $coins do not match" ;; esac

play '
set-pref tc string set
set-pref tut_1 int 1
enter-mission 1 1
wait-scene 3 900
seconds 900
expect-text xp EARNING 330
expect-pref mis1 3
expect-pref prog 2
' --bot basic || fail "the built-in player should win mission 1 with three stars"
