# Each hotkey reaches the control a tap reaches: in a battle, on the menu (the quit question) and
# on the screens that go back. A key whose control is covered does nothing, as a tap there would.
source "$E2E_DIR/lib.bash"

battle='
set-pref tc string set
set-pref tut_1 int 1
set-pref "GUN PAD" int 1
set-pref BOOSTER int 1
set-pref "OIL COMPONENT" int 1
set-pref intgp int 2500
enter-mission 1 1
wait-scene 3 900
frames 2
'
# key | the command that reads its effect | what that prints
cases=(
  'Space|battle|"ongoing":true'
  '2|battle|"gspeed":2'
  '4|battle|"gspeed":4'
  '1|battle|"gspeed":1'
  'A|battle|"auto":true'
  'M|pref ingmm|1'
  'N|pref ingfxv|1'
  'Q|show g_select[0]|"f":true'
  'Backspace|show panel_reset|"active":false'
  'Z|show panel_reset|"active":true'
  'Escape|show panel_reset|"active":false'
  'X|show panel_reset|"active":true'
  'Backspace|show panel_reset|"active":false'
  'C|show panel_reset|"active":true'
  'Backspace|battle|"pause":false'
  'Escape|battle|"pause":true'
  'Escape|battle|"pause":false'
  'P|battle|"pause":true'
  'Return|battle|"pause":false'
)
script=$battle
for c in "${cases[@]}"; do
  IFS='|' read -r key read _ <<<"$c"
  script+="key $key
frames 70
$read
"
done
play "$script" || fail "battle keys"
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r key _ want <<<"$c"
  i=$((i + 1))
  got=$(sed -n "${i}p" "$tmp/out")
  grep -qF -- "$want" <<<"$got" || fail "key $key (case $i) should give $want, got: $got"
done

# Under the open pause menu the HUD is covered: its keys do nothing until the menu closes.
play "$battle
key Escape
frames 70
key Space
key 4
battle
key Escape
frames 70
key Space
frames 70
battle
" || fail "keys under the pause menu"
sed -n 1p "$tmp/out" | grep -q '"gspeed":1,.*"ongoing":false' || fail "a covered control took a key: $(sed -n 1p "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"ongoing":true' || fail "START should take Space once the menu is closed"

# The menu asks before quitting; Esc takes the question back, Enter quits with the save intact.
menu='
set-pref tc string set
wait-scene 1 900
frames 40
'
play "$menu
show quit
key Escape
show quit_box
key Escape
show quit_box
press askQuit
press closeQuit
show quit_box
set-pref probe int 7
key Escape
key Return
frames 5
expect-scene 99
" || fail "the quit should end the script with status 0"
sed -n 1p "$tmp/out" | grep -q '"active":true' || fail "the desktop's menu should show QUIT"
sed -n 2p "$tmp/out" | grep -q '"active":true' || fail "Esc on the menu should ask whether to quit"
sed -n 3p "$tmp/out" | grep -q '"active":false' || fail "a second Esc should take the question back"
sed -n 4p "$tmp/out" | grep -q '"active":false' || fail "STAY should close the question"
play 'expect-pref probe 7' || fail "the save should survive the quit"
play "$menu
press askQuit
press quitGame
expect-scene 99
" || fail "the QUIT button should end the game"

# Every other screen goes back to the menu on Esc or the phone's back key.
for screen in 'gotoSettings 8' 'gotoHelp 9' 'gotoMission 2'; do
  set -- $screen
  for key in Escape AC_Back; do
    play "$menu
press $1
wait-scene $2 5
frames 2
key $key
wait-scene 4 5
" || fail "$key on scene $2 should go back to the menu"
  done
done
