# The option ring labels each option with its GP, from the gun's own prices: what a sale pays
# ("+" and half the price), what a refill and a boost cost; a sale then pays just what it said.
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
set-pref tut_1 int 1
set-pref BORS int 1
set-pref intgp int 2000
enter-mission 1 1
wait-scene 3 900
press chooseGun TALOS
tap "Tile (105)"
press chooseGun BORS
tap "Tile (106)"
tap "Tile (105)"
frames 20
show op1_price
show op2_price
show op3_price
tap "Tile (106)"
frames 20
show op1_price
show op2_price
show op3_price
battle
tap op1
frames 2
battle
' || fail "ring run"
labels=$(grep -o '"text":"[-+0-9]*"' "$tmp/out" | cut -d'"' -f4 | tr '\n' ' ')
[ "$labels" = "+50 -25 -50 +100 -50 -100 " ] || fail "the ring's GP labels of TALOS then BORS: $labels"
gp=$(grep -o '"gp":[0-9]*' "$tmp/out" | cut -d: -f2 | tr '\n' ' ')
[ "$gp" = "1700 1800 " ] || fail "the sale should pay the +100 it showed: $gp"
