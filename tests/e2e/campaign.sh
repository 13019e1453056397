# A new player's first steps, all by taps: the terms, the menu, the mission pick, mission 1 won by
# the built-in player (twice, since one win pays 330 coins and the first upgrade costs 600), the
# upgrade screen opened by that first win, and a TALOS upgrade bought with the earnings.
source "$E2E_DIR/lib.bash"

taps=''
for i in $(seq 1 5); do taps+=$'tap tut_panel\nseconds 2\n'; done

play "
expect-scene 0
press checkTC
press continueToGame
wait-scene 1 900
frames 60
tap upgrade
frames 2
expect-scene 1
tap missions
wait-scene 2 5
frames 40
tap miss_1
wait-scene 3 900
seconds 900
expect-text fin_b_title MISSION COMPLETE
expect-pref mis1 3
press restart false
wait-scene 3 30
seconds 900
expect-text xp EARNING 330
expect-pref coins 660
press gotoHome
wait-scene 2 30
seconds 3
press closeAd
frames 2
press gotoHome
wait-scene 4 30
frames 30
press gotoUpgrades
wait-scene 5 900
seconds 1
$taps
expect-text sg_name TALOS
press up 0
expect-pref g0damage 0
expect-pref coins 60
" --bot basic || fail "campaign"
