# The build panel's pick can be dropped: by its CANCEL control, Esc, the phone's back key or a
# right click; afterwards a tap on a pad builds nothing and a tap on a gun opens its ring. The
# ring's refill leaves a full tank alone.
source "$E2E_DIR/lib.bash"

start='
set-pref tc string set
set-pref tut_1 int 1
set-pref "OIL COMPONENT" int 1
enter-mission 1 1
wait-scene 3 900
'
for drop in 'press resetPanel' 'key Escape' 'key AC_Back' 'right-click 640 360'; do
  play "$start
show panel_reset
press chooseGun TALOS
frames 1
show panel_reset
$drop
frames 1
show panel_reset
show g_select[0]
tap \"Tile (105)\"
battle
press chooseGun TALOS
tap \"Tile (105)\"
press chooseSpec 3
frames 1
$drop
tap \"Tile (105)\"
battle
show gun_options
" || fail "$drop"
  sed -n 1p "$tmp/out" | grep -q '"active":false' || fail "$drop: CANCEL shows with nothing picked"
  sed -n 2p "$tmp/out" | grep -q '"active":true' || fail "$drop: CANCEL should show while a gun is picked"
  sed -n 3p "$tmp/out" | grep -q '"active":false' || fail "$drop: CANCEL should go with the pick"
  sed -n 4p "$tmp/out" | grep -q '"f":false' || fail "$drop: the gun button should lose its highlight"
  sed -n 5p "$tmp/out" | grep -q '"gp":300,.*"guns":0' || fail "$drop: a dropped gun should not be built"
  sed -n 6p "$tmp/out" | grep -q '"gp":200,.*"guns":1' || fail "$drop: a dropped oil component should not be attached"
  sed -n 7p "$tmp/out" | grep -q '"position":\[-200' && fail "$drop: the tap on the gun should open its ring"
done

# With nothing picked the back gesture opens the pause menu and a second one closes it; a built
# gun's tank is full.
play "$start
key Escape
right-click 100 100
press chooseGun TALOS
tap \"Tile (105)\"
frames 1
press resetPanel
tap \"Tile (105)\"
tap op2
frames 1
expect-text txt The tank is already full
battle
seconds 3
battle
shot $tmp/panel.png
" || fail "refill of a full tank"
sed -n 1p "$tmp/out" | grep -q '"gp":200,.*"guns":1' || fail "a full tank's refill should cost nothing: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"gp":200' || fail "nor later: $(sed -n 2p "$tmp/out")"

check() {
  play "$start$1" && fail "$1 should fail"
  grep -qF "$2" "$tmp/out" || fail "$1 should say: $2"
}
check 'key Bogus' 'unknown key Bogus'
check 'right-click 10' 'right-click needs X Y'
