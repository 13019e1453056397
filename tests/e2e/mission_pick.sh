# From a fresh start through the terms to the menu, on to the mission pick, then act 1 and its
# first mission by taps into the battle; the refusals of a new player on the way.
source "$E2E_DIR/lib.bash"

play '
expect-scene 0
expect-pref tc absent
set-pref tc string set
' || fail "first start"

play '
wait-scene 1 900
tap missions
wait-scene 2 5
frames 40
expect-text mn KALAHARI DAY TIME
show MissionData.a
# mission 2 opens only once mission 1 is won
tap miss_2
frames 5
expect-scene 2
tap act_5
frames 40
expect-text toast_txt Fifth war is comming soon!
expect-text mn ATACAMA SALT FLATS
frames 200
tap act_2
frames 40
expect-text mn KALAHARI NIGHT TIME
show minimap
# mission 13 is still locked for a new player: the tap does nothing
tap miss_1
frames 5
expect-scene 2
tap act_1
frames 40
expect-text mn KALAHARI DAY TIME
tap miss_1
wait-scene 10 5
wait-scene 3 900
expect-text mission Mission #1
' || fail "missions to the first battle"
grep '"name":"btn"' "$tmp/out" | grep -q '"sprite":"act_1_miss"' || fail "mission 1 should show open: $(grep '"name":"btn"' "$tmp/out")"
grep '"name":"minimap"' "$tmp/out" | grep -q '"sprite":"map2"' || fail "act 2 should show its map"
