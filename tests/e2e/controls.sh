# A key changed on the settings' Controls page is kept across a restart, works in a battle and
# shows on the help's controls page; Esc while waiting keeps the old key. A press that slides off
# a control before it is let go does nothing.
source "$E2E_DIR/lib.bash"

play 'set-pref tc string set' || fail "terms accepted"
menu='
wait-scene 1 900
frames 40
'
play "$menu
press gotoSettings
wait-scene 8 5
press showPage 1
show controls_panel
tap key_start
text key_start_text
key S
text key_start_text
tap key_talos
key Escape
text key_talos_text
tap key_pad
key Q
text key_talos_text
text controls_hint
" || fail "rebinding"
expect_line() { sed -n "$1p" "$tmp/out" | grep -qF -- "$2" || fail "line $1 should hold $2: $(sed -n "$1p" "$tmp/out")"; }
expect_line 1 '"active":true'
expect_line 2 'PRESS A KEY'
expect_line 3 'S'
expect_line 4 'Q'
expect_line 5 'Z'
expect_line 6 'Q was taken: TALOS now has Z.'

battle='
set-pref tut_1 int 1
enter-mission 1 1
wait-scene 3 900
frames 2
'
play "$battle
key Space
frames 70
battle
key S
frames 70
battle
key Z
show g_select[0]
" || fail "the rebound keys in a battle"
expect_line 1 '"ongoing":false'
expect_line 2 '"ongoing":true'
expect_line 3 '"f":true'

play "$menu
press gotoHelp
wait-scene 9 5
text controls_keys0
text controls_keys1
" || fail "the help's controls page"
expect_line 1 'KEY S'
expect_line 2 'Z W E R T'

# F11 and the phone's back key stay the window's and the back action's: no action takes them. The
# BACK / PAUSE action itself takes another key, and Esc as its key again.
play "$menu
press gotoSettings
wait-scene 8 5
press showPage 1
press resetKeys
tap key_talos
key F11
text controls_hint
tap key_talos
key AC_Back
text controls_hint
text key_talos_text
tap key_back
key B
text key_back_text
tap key_back
key Escape
text key_back_text
" || fail "the keys no action takes"
expect_line 1 'F11 cannot be bound; Q stays.'
expect_line 2 'AC BACK cannot be bound; Q stays.'
expect_line 3 'Q'
expect_line 4 'B'
expect_line 5 'ESC'

play "$menu
press gotoSettings
wait-scene 8 5
press showPage 1
press resetKeys
expect-pref key_start Space
expect-pref key_talos Q
" || fail "the default keys"

# Slides off and let go: nothing; back onto it before letting go: it acts. The held control
# looks pressed only while the pointer is over it.
play "$menu
pointer-down 640 246
show missions
pointer-move 640 600
show missions
pointer-up 640 600
frames 2
expect-scene 1
pointer-down 640 246
pointer-move 640 600
pointer-move 650 250
show missions
pointer-up 650 250
wait-scene 2 5
" || fail "a press that slides off"
sed -n 1p "$tmp/out" | grep -q '"pressed":true' || fail "a held button should look pressed"
sed -n 2p "$tmp/out" | grep -q '"pressed":false' || fail "off the button it should not"
sed -n 3p "$tmp/out" | grep -q '"pressed":true' || fail "back on the button it should again"

