# The settings' UI size and colour choices: picked by their tick boxes, kept in the save across a
# restart, and laid onto the HUD and the signals: health bars, the sign-in button, the pads.
source "$E2E_DIR/lib.bash"

play 'set-pref tc string set
set-pref tut_1 int 1
set-pref "GUN PAD" int 1' || fail "set-up"
play '
wait-scene 1 600
frames 30
show inout_back
press gotoSettings
wait-scene 8 5
show size_100_tick
press setUiScale 150
press setPalette 1
show size_100_tick
show size_150_tick
show palette_colourblind_tick
' || fail "choosing"
sed -n 1p "$tmp/out" | grep -q '"colour":\[0.0,0.67' || fail "standard sign-in button should be green: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"sprite":"tick"' || fail "100 % should start ticked"
sed -n 3p "$tmp/out" | grep -q '"sprite":"untick"' || fail "100 % should lose its tick"
sed -n 4p "$tmp/out" | grep -q '"sprite":"tick"' || fail "150 % should be ticked"
sed -n 5p "$tmp/out" | grep -q '"sprite":"tick"' || fail "the colour-blind palette should be ticked"

play '
wait-scene 1 600
frames 30
expect-pref ui_scale 150
expect-pref palette 1
show inout_back
press gotoSettings
wait-scene 8 5
show size_150_tick
show palette_colourblind_tick
enter-mission 1 1
wait-scene 3 900
show menu_btn
show pause_menu
press chooseGun TALOS
frames 2
show pad
press startMission
seconds 4
show bar
' || fail "after a restart"
sed -n 1p "$tmp/out" | grep -q '"colour":\[0.0,0.44' || fail "colour-blind sign-in button should be blue: $(sed -n 1p "$tmp/out")"
sed -n 2,3p "$tmp/out" | grep -c '"sprite":"tick"' | grep -q 2 || fail "the settings should show the kept choices"
sed -n 4p "$tmp/out" | grep -q '"zoom":\[1.25,1.25\]' || fail "the top bar should grow to 125 %: $(sed -n 4p "$tmp/out")"
sed -n 5p "$tmp/out" | grep -q '"zoom":\[1.5,1.5\]' || fail "the pause menu should grow to 150 %: $(sed -n 5p "$tmp/out")"
sed -n 6p "$tmp/out" | grep -q '"colour":\[1.0,0.8' || fail "a pad free for the picked gun should turn amber: $(sed -n 6p "$tmp/out")"
sed -n 7p "$tmp/out" | grep -q '"sprite":"hb_fill_cb"' || fail "health bars should be blue: $(sed -n 7p "$tmp/out")"

# Back to the standard palette and size: the same signals return.
play '
wait-scene 1 600
frames 30
press gotoSettings
wait-scene 8 5
press setUiScale 100
press setPalette 0
enter-mission 1 1
wait-scene 3 900
show menu_btn
press chooseGun TALOS
frames 2
show pad
' || fail "back to standard"
sed -n 1p "$tmp/out" | grep -q '"zoom":\[1.0,1.0\]' || fail "100 % should leave the HUD as authored"
sed -n 2p "$tmp/out" | grep -q '"colour":\[1.0,1.0,1.0' || fail "standard pads stay untinted"
