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
import json, sys
polls = []  # (battle state, air guns built) at each look
for line in open(sys.argv[1]):
    line = line.strip()
    if line.startswith("{"):
        polls.append([json.loads(line), 0])
    elif line == "gun_zat" and polls:
        polls[-1][1] += 1
in5 = [zats for state, zats in polls if state["level"] == 5 and state["ongoing"]]
after = [state["life"] for state, _ in polls if state["level"] == 5]
assert in5 and max(in5) >= 2, ("air guns in phase 5", in5)
assert after and after[-1] == 10, ("lives through phase 5", after)
PY
