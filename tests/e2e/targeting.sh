# A gun's targeting, turned by taps on its ring's control: FIRST, LAST, STRONGEST, CLOSEST and round
# again, kept by that gun alone while the ring shuts and opens and the phase runs, gone with a sale
# (a new gun starts at FIRST). `guns` tells each built gun's targeting. A battle recorded with turns
# of the control replays to the same phase ends.
source "$E2E_DIR/lib.bash"

guns_targeting() { grep '^\[' "$tmp/out" | python3 -c '
import json, sys
for l in sys.stdin: print(" ".join(g["site"][6:-1] + ":" + g["targeting"] for g in json.loads(l)))'; }

play '
set-pref tc string set
set-pref tut_1 int 1
set-pref intgp int 2000
enter-mission 1 1
wait-scene 3 900
press chooseGun TALOS
tap "Tile (105)"
tap "Tile (106)"
guns
tap "Tile (105)"
frames 20
show op4_label
tap op4
frames 2
show op4_label
tap op4
tap op4
frames 2
show op4_label
tap "Tile (105)"
frames 2
guns
tap "Tile (106)"
frames 20
show op4_label
tap op4
tap "Tile (106)"
tap "Tile (105)"
frames 20
show op4_label
tap op4
tap op4
tap "Tile (105)"
press startMission
frames 600
guns
tap "Tile (106)"
frames 20
tap op1
frames 2
press chooseGun TALOS
tap "Tile (106)"
guns
' || fail "targeting run"
got=$(guns_targeting | tr '\n' '|')
want="105:FIRST 106:FIRST|105:CLOSEST 106:FIRST|105:LAST 106:LAST|105:LAST 106:FIRST|"
[ "$got" = "$want" ] || fail "targeting per gun: $got, want $want"
labels=$(grep -o '"text":"[A-Z]*"' "$tmp/out" | tr '\n' ' ')
[ "$labels" = '"text":"FIRST" "text":"LAST" "text":"CLOSEST" "text":"FIRST" "text":"CLOSEST" ' ] ||
  fail "the ring's control should read its gun's targeting: $labels"
grep '^\[' "$tmp/out" | head -1 | grep -q '"fuel":3.0,"kind":"TALOS","level":{"damage":-1' ||
  fail "guns should tell kind, fuel and levels: $(grep '^\[' "$tmp/out" | head -1)"

rec="$tmp/targeting.replay"
play '
set-pref tc string set
set-pref tut_1 int 1
set-pref intgp int 400
enter-mission 1 1
wait-scene 3 900
press chooseGun TALOS
tap "Tile (105)"
tap "Tile (106)"
tap "Tile (105)"
frames 20
tap op4
frames 2
tap op4
tap "Tile (105)"
key A
press startMission
seconds 400
battle
' --record "$rec" || fail "recording run"
grep -q '"finish":true' "$tmp/out" || fail "the recorded battle should end: $(cat "$tmp/out")"
grep '"state"' "$rec" | python3 -c 'import json,sys; [print(json.loads(l)["state"]) for l in sys.stdin]' >"$tmp/recorded"
status=0
"$DUSTLINE" --headless --data-dir "$tmp/replay-data" --replay "$rec" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "replay of a battle that turns a gun's targeting exited $status"
diff "$tmp/recorded" "$tmp/out" >/dev/null || fail "replayed phase ends differ: $(diff "$tmp/recorded" "$tmp/out")"
# Without the two turns of the control (the fifth and sixth taps), the gun fires FIRST and the
# battle goes another way: the replay must say so.
python3 - "$rec" "$tmp/unturned.replay" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
downs = [json.loads(l)["at"] for l in lines if '"in":"down"' in l]
control = downs[4]
assert downs[5] == control, downs
open(sys.argv[2], "w").write("\n".join(l for l in lines if json.loads(l).get("at") != control) + "\n")
PY
status=0
"$DUSTLINE" --headless --data-dir "$tmp/replay-data" --replay "$tmp/unturned.replay" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] && grep -q "REPLAY DIVERGED" "$tmp/out" || fail "a replay without the turns should diverge ($status)"
