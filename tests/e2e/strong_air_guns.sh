# The strong player and the night's flyers. With GP enough to fill every pad with ground guns before
# the first flyers (mission 13, phase 4), it must make room for an air gun rather than let the
# drones pass.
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

# Mission 14 with every gun owned at level 0: phase 2 sends only ground units and phase 3 the
# first drones. The air guns go on free pads while phase 2 runs; a ground gun sold for one then
# would open a gap in front of the raiders and jeeps still coming.
rm -rf "$data"
save=''
for item in BORS SOLO ZAT BLOB '"GUN PAD"' BOOSTER '"OIL COMPONENT"'; do save+="set-pref $item int 1"$'\n'; done
for gid in 0 1 2 3 4; do
  for stat in damage speed range rate; do save+="set-pref g$gid$stat int 0"$'\n'; done
done
look=''
for i in $(seq 1 60); do look+=$'seconds 2\nbattle\nlist Gun\n'; done
play "
set-pref tc string set
$save$tuts
enter-mission 2 2
wait-scene 7 900
$look" --bot strong || fail "mission 14"
python3 - "$tmp/out" <<'PY' || fail "ground guns of mission 14"
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from gun_polls import looks
polls = looks(sys.argv[1], {"gun_talos", "gun_bors", "gun_solo"})  # (battle state, ground guns built) at each look
in2 = [ground for state, ground in polls if state["level"] == 2 and state["ongoing"]]
assert in2 and all(a <= b for a, b in zip(in2, in2[1:])), ("ground guns through phase 2", in2)
assert any(state["level"] >= 4 and state["life"] == 10 for state, _ in polls), ("phase 3's drones", polls[-1][0])
PY

# Mission 17 as a campaign meets it (a few BORS and ZAT levels, 800 starting GP, builder John):
# phase 5 sends ten gunships in a burst beside heavy tanks. By health alone the heavy tanks would
# keep every gun but one; the quick flyers on the short air route must get more than one ZAT.
rm -rf "$data"
ups=''
for s in "1 damage 1" "1 range 2" "1 speed 2" "1 rate 2" "3 speed 2" "3 range 0"; do
  # shellcheck disable=SC2086
  set -- $s
  ups+="set-pref g$1$2 int $3"$'\n'
done
watch=''
for i in $(seq 1 60); do watch+=$'seconds 10\nbattle\nlist Gun\n'; done
play "
set-pref tc string set
set-pref BORS int 1
set-pref ZAT int 1
set-pref \"GUN PAD\" int 1
set-pref BOOSTER int 1
set-pref \"OIL COMPONENT\" int 1
set-pref intgp int 800
set-pref bid int 2
set-pref rrt int 10
$ups$tuts
enter-mission 2 5
wait-scene 7 900
$watch" --bot strong || fail "mission 17"
python3 - "$tmp/out" <<'PY' || fail "gunships of mission 17"
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from gun_polls import looks
polls = looks(sys.argv[1], {"gun_zat"})  # (battle state, air guns built) at each look
in5 = [zats for state, zats in polls if state["level"] == 5 and state["ongoing"]]
after = [state["life"] for state, _ in polls if state["level"] == 5]
assert in5 and max(in5) >= 2, ("air guns in phase 5", in5)
assert after and after[-1] == 10, ("lives through phase 5", after)
PY

# Mission 20 with every gun owned at level 0: two phases of flyers fill the pads with air guns,
# then phase 4 sends heavy tanks and shielded jeeps against three light guns. The GP coming in must
# go on a ground gun it pays for at once, not wait for the dearest while the column walks through.
rm -rf "$data"
look=''
for i in $(seq 1 80); do look+=$'seconds 10\nbattle\n'; done
play "
set-pref tc string set
$save$tuts
enter-mission 2 8
wait-scene 7 900
$look" --bot strong || fail "mission 20"
grep '^{' "$tmp/out" | grep -q '"level":[5-9],.*"life":[1-9]' ||
  fail "phase 4 of mission 20 should be held: $(grep '^{' "$tmp/out" | grep -m1 '"finish":true')"
