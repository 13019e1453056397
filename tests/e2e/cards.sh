# The build panel's cards tell what the GP buys: a gun or component card whose price is out of
# reach is dimmed, its price on a dark chip (in the refusal colour of either palette), and it is
# lit again the very frame the GP label shows enough; a tap on it still says why it is refused.
source "$E2E_DIR/lib.bash"

cards='
set-pref tc string set
set-pref tut_1 int 1
set-pref BORS int 1
set-pref "GUN PAD" int 1
set-pref intgp int 300
enter-mission 1 1
wait-scene 3 900
frames 1
show gpr[0]
show gpr[1]
show gpr[5]
show items[1]
press chooseGun BORS
tap "Tile (105)"
frames 1
press resetPanel
press chooseGun BORS
frames 10
show txt
battle
show gpr[0]
show gpr[1]
show items[1]
show slot1
tap "Tile (105)"
frames 20
tap op1
battle
frames 1
show gpd
show gpr[1]
show items[1]
'
for id in 0 1; do
  play "set-pref palette int $id$cards" || fail "cards run, palette $id"
  line() { grep '"name":"'"$1"'"' "$tmp/out" | sed -n "$2p"; }
  rgb() { python3 -c 'import json,sys; j=json.loads(sys.stdin.read()); print(",".join(str(round(c,3)) for c in j["colour"][:3]))'; }
  chip() { python3 -c 'import json,sys; print("chip" if json.loads(sys.stdin.read())["enabled"] else "plain")'; }
  [ "$(line 'gpr\[0\]' 1 | chip)" = plain ] || fail "palette $id: TALOS at 300 GP is in reach: $(line 'gpr\[0\]' 1)"
  [ "$(line 'gpr\[5\]' 1 | chip)" = chip ] || fail "palette $id: the pad at 300 GP is out of reach: $(line 'gpr\[5\]' 1)"
  [ "$(line 'items\[1\]' 1 | rgb)" = "1.0,1.0,1.0" ] || fail "palette $id: BORS lit at 300 GP"
  # BORS built: 100 GP left, BORS (200) out of reach, TALOS (100) still in.
  grep -q '"gp":100' "$tmp/out" || fail "palette $id: BORS should have cost 200"
  [ "$(line 'gpr\[0\]' 2 | chip)" = plain ] || fail "palette $id: TALOS at 100 GP is in reach"
  [ "$(line 'gpr\[1\]' 2 | chip)" = chip ] || fail "palette $id: BORS at 100 GP: $(line 'gpr\[1\]' 2)"
  [ "$(line 'items\[1\]' 2 | rgb)" = "0.45,0.45,0.45" ] || fail "palette $id: BORS dimmed: $(line 'items\[1\]' 2)"
  [ "$(line slot1 1 | rgb)" = "0.6,0.6,0.6" ] || fail "palette $id: its card dimmed: $(line slot1 1)"
  grep '"name":"txt"' "$tmp/out" | grep -q '"text":"Insufficient coins"' || fail "palette $id: the tap should still be refused"
  # Sold back to 200 GP: BORS lit the frame the GP arrives.
  grep -q '"gp":200' "$tmp/out" || fail "palette $id: the sale should pay 100"
  line gpd 1 | grep -q '"text":"200 GP"' || fail "palette $id: the GP label shows the sale"
  [ "$(line 'gpr\[1\]' 3 | chip)" = plain ] || fail "palette $id: BORS in reach again: $(line 'gpr\[1\]' 3)"
  [ "$(line 'items\[1\]' 3 | rgb)" = "1.0,1.0,1.0" ] || fail "palette $id: BORS lit again"
done
