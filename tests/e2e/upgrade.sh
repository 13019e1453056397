# The upgrade screen as a player uses it, entered from the main menu: a refused BORS upgrade, TALOS
# upgrades bought and refused by taps, the first-visit dialogue tapped through, home to the menu,
# and the levels still there at the next visit.
source "$E2E_DIR/lib.bash"

taps=''
for i in $(seq 1 5); do taps+=$'tap tut_panel\nseconds 2\n'; done

play '
set-pref tc string set
set-pref coins int 1300
set-pref BORS int 1
set-pref prog int 2
' || fail "setting up the save"

# In from the main menu, as a player comes.
enter='
wait-scene 1 600
frames 60
press gotoUpgrades
wait-scene 5 900
frames 2'

play "$enter"'
expect-text coins_value "1300 C "
expect-text sg_name TALOS
show gs[2]
press selectGun 1
expect-text sg_name BORS
expect-text price_damage 5K
press up 0
expect-text msg Not enough coins to purchase this item
expect-pref coins 1300
expect-pref g1damage absent
press selectGun 0
expect-text sg_name TALOS
expect-text price_damage 600
press up 0
expect-text msg Ability is upgraded
expect-pref coins 700
expect-pref g0damage 0
expect-text coins_value "700 C "
expect-text c_damage_text "CURRENT  10%"
expect-text price_damage 1.2K
press up 0
expect-text msg Not enough coins to purchase this item
expect-pref coins 700
expect-pref g0damage 0
press up 1
expect-pref coins 100
expect-pref g0speed 0
seconds 3
'"$taps"'
expect-pref tut_-1 1
press gotoHome
wait-scene 4 60
' || fail "buying upgrades"
grep -q '"active":false' <(grep '"name":"gs\[2\]"' "$tmp/out") || fail "a gun not owned should have no slot"

play "$enter"'
expect-text coins_value "100 C "
expect-text c_damage_text "CURRENT  10%"
expect-text price_damage 1.2K
expect-text c_speed_text "CURRENT  43%"
show tut_panel
' || fail "the next visit"
grep -q '"state":"out"' <(grep '"name":"tut_panel"' "$tmp/out") || fail "the dialogue should not come again: $(cat "$tmp/out")"
