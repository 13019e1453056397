# The strong player with GP enough to fill every pad with ground guns before the first flyers of
# the night (mission 13, phase 4): it must make room for an air gun rather than let the drones pass.
source "$E2E_DIR/lib.bash"

tuts=''
for i in $(seq 0 16); do tuts+="set-pref tut_$i int 1"$'\n'; done

play "
set-pref tc string set
set-pref BORS int 1
set-pref ZAT int 1
set-pref intgp int 2500
$tuts
enter-mission 2 1
wait-scene 7 900
seconds 90
battle
list Gun
" --bot strong || fail "mission 13"
sed -n 1p "$tmp/out" | grep -q '"level":[5-9],.*"life":10,' || fail "the first flyers (phase 4) should all be shot down: $(sed -n 1p "$tmp/out")"
grep -qx gun_zat "$tmp/out" || fail "no air gun built"
