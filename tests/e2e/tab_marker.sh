# The chosen tab of the help and of the settings stands out by its marker as well as its colour
# (white, the others bright blue): the marker follows the tab a player taps.
source "$E2E_DIR/lib.bash"

play 'set-pref tc string set' || fail "set-up"
play '
wait-scene 1 600
frames 30
press gotoHelp
wait-scene 9 60
frames 5
show tab0
show tab0_mark
show tab2_mark
press clickItem 2
frames 60
show tab0
show tab0_mark
show tab2_mark
show tab2
press goHome
wait-scene 4 60
frames 60
press gotoSettings
wait-scene 8 60
frames 5
show tab_sound_mark
show tab_controls_mark
press showPage 1
frames 5
show tab_sound_mark
show tab_controls_mark
' || fail "turning the tabs"
line() { sed -n "$1p" "$tmp/out"; }
shown() { line "$1" | grep -q "\"active\":$2" || fail "line $1 should be active $2: $(line "$1")"; }
line 1 | grep -q '"colour":\[1.0,1.0,1.0,1.0\]' || fail "the chosen help tab is white: $(line 1)"
shown 2 true
shown 3 false
line 4 | grep -q '"colour":\[0.0,0.4[34][0-9]*,1.0,1.0\]' || fail "a help tab not chosen is bright blue: $(line 4)"
shown 5 false
shown 6 true
line 7 | grep -q '"colour":\[1.0,1.0,1.0,1.0\]' || fail "the tapped help tab turns white: $(line 7)"
shown 8 true
shown 9 false
shown 10 false
shown 11 true
