# The leak report: one TALOS far down the road lets the first three scouts through. The `leaks`
# line names them, where the last gun lost them and the road no gun covers; the panel says the
# same and goes at a tap on its close button; turned off in the settings it stays away, and on or
# off the battle plays tick for tick the same.
source "$E2E_DIR/lib.bash"

battle='
set-pref tc string set
set-pref tut_3 int 1
enter-mission 1 3
wait-scene 3 900
leaks
press chooseGun TALOS
tap "Tile (103)"
press startMission
seconds 30
battle
leaks
show leak_box
text leak_title
text lines[0]
show strips[0]
show strips[1]
show gaps[0]
show marks[0]
press closeLeaks
show leak_box
press startMission
seconds 40
battle
'
play "$battle" || fail "leaking battle"
cp "$tmp/out" "$tmp/on"
line() { sed -n "$1p" "$tmp/on"; }
[ "$(line 1)" = '{"phase":0,"through":[],"uncovered":[]}' ] || fail "no report before a phase ends: $(line 1)"
line 2 | grep -q '"life":7' || fail "three scouts should get through: $(line 2)"
python3 - "$(line 3)" <<'PY' || fail "leaks line: $(line 3)"
import json, sys
r = json.loads(sys.argv[1])
assert r["phase"] == 1, r
assert [(t["kind"], t["route"], t["count"]) for t in r["through"]] == [("SCOUT", "ground", 3)], r
lost = r["through"][0]["lost_at"]
assert 0 < lost < 100, r
gaps = [(g["route"], g["from"], g["to"]) for g in r["uncovered"]]
assert gaps and all(route == "ground" for route, _, _ in gaps), r
assert gaps[-1][2] == 100 and gaps[-1][1] <= lost + 1, r  # no gun after the one that lost them
PY
line 4 | grep -q '"active":true' || fail "the panel should show: $(line 4)"
[ "$(line 5)" = "PHASE 1: 3 UNITS GOT THROUGH" ] || fail "title: $(line 5)"
line 6 | grep -q '^3 SCOUT - the last gun lost them at [0-9]*%$' || fail "first line: $(line 6)"
line 7 | grep -q '"active":true' || fail "the road strip should show: $(line 7)"
line 8 | grep -q '"active":false' || fail "no air strip without flyers: $(line 8)"
line 9 | grep -q '"active":true' || fail "a red stretch should show: $(line 9)"
line 10 | grep -q '"active":true' || fail "the lost mark should show: $(line 10)"
line 11 | grep -q '"active":false' || fail "close should put the panel away: $(line 11)"

# Off in the settings: the row turns it off and on again, and the save keeps it.
play '
press toggleLeaks
expect-pref leaks 0
show leaks_tick
press toggleLeaks
expect-pref leaks 1
press toggleLeaks
' --scene 8 || fail "settings row"
grep -q '"sprite":"untick"' "$tmp/out" || fail "the row should show it off: $(cat "$tmp/out")"
play "set-pref leaks int 0
${battle/press closeLeaks/frames 0}" || fail "battle with the panel off"
sed -n 4p "$tmp/out" | grep -q '"active":false' || fail "turned off, the panel stays away: $(sed -n 4p "$tmp/out")"
diff <(grep -E '^\{"(auto|phase)' "$tmp/on") <(grep -E '^\{"(auto|phase)' "$tmp/out") >/dev/null ||
  fail "the panel must not change the battle: $(diff <(grep -E '^\{"(auto|phase)' "$tmp/on") <(grep -E '^\{"(auto|phase)' "$tmp/out"))"
