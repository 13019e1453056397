# Balances at the edge of what the save holds and progress outside its range, as a player meets
# them: bank coins stop at the largest stored value instead of wrapping round to negative, a
# starting GP beyond what the market sells starts at the market's top, and a progress of 0 or
# below still opens mission 1.
source "$E2E_DIR/lib.bash"

max=2147483647

# The built-in player wins mission 1 with every life, so it earns 330 coins on top of 2147483600,
# and its kills pay GP on top of the market's largest starting GP, not on top of the stored one.
play "
set-pref tc string set
set-pref tut_1 int 1
set-pref tut_-2 int 1
set-pref coins int 2147483600
set-pref intgp int $max
enter-mission 1 1
wait-scene 3 900
seconds 900
battle
expect-text xp EARNING 330
expect-pref coins $max
press gotoHome
wait-scene 2 60
" --bot basic || fail "a win near the coin limit"
gp=$(sed -n 1p "$tmp/out" | sed -n 's/.*"finish":true,"gp":\([0-9]*\),.*"life":10.*/\1/p')
[ -n "$gp" ] && [ "$gp" -gt 6000 ] && [ "$gp" -lt 100000 ] ||
  fail "the battle should start from 6000 GP: $(sed -n 1p "$tmp/out")"
grep -q "save value intgp = $max is out of range; read as 6000" "$data/dustline.log" || fail "the clamp is not logged"

play '
wait-scene 1 900
frames 30
tap market
wait-scene 6 900
expect-text coins_value 2147483647 C
' || fail "the market after the win"

for prog in 0 -5; do
  play "
set-pref tc string set
set-pref tut_1 int 1
set-pref prog int $prog
" || fail "setting up the save"
  play "
wait-scene 1 900
frames 30
tap missions
wait-scene 2 5
frames 40
tap act_1
frames 40
tap miss_1
wait-scene 3 900
expect-text mission Mission #1
expect-pref prog $prog
" || fail "mission 1 should open with a progress of $prog"
done
