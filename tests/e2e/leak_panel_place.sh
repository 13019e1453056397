# The leak panel finds a spot that covers no pad, no pad site and no control: on the night map,
# where its own spot lies over two sites, every site stays within a tap while it shows.
source "$E2E_DIR/lib.bash"

play 'set-pref tc string set
set-pref "GUN PAD" int 1
set-pref ZAT int 1
set-pref tut_13 int 1' || fail "set-up"

# One TALOS far up the road lets four units of the first phase through.
taps=''
for n in $(seq 102 116); do taps+="tap \"Tile ($n)\""$'\n'; done
play '
enter-mission 2 1
wait-scene 7 900
seconds 1
press chooseGun TALOS
tap "Tile (101)"
press startMission
seconds 100
leaks
show leak_box
press resetPanel
'"$taps"'
press changeAutoPlay
press startMission
' || fail "a site or control lies under the leak panel"
grep -q '"phase":1,"through":\[{"count":1,"kind":"RAIDER"' "$tmp/out" || fail "units should have got through"
grep -q '"active":true,.*"name":"leak_box"' "$tmp/out" || fail "the leak panel should show"
