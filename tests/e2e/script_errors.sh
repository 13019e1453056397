# The automation interface reports the first failure with its line number and exits 1; an unknown
# command or object fails the same way; a clean script exits 0; a bad flag exits 2.
source "$E2E_DIR/lib.bash"

check() {  # expected-status expected-output script
  local want=$1 line=$2 status=0
  play "$3" || status=$?
  [ "$status" -eq "$want" ] || fail "status $status, expected $want for: $3"
  [ -z "$line" ] || expect_out "$line"
}

check 0 "0" $'# a comment\nscene\nframes 2'
check 1 "FAIL 2: " $'scene\nexpect-scene 4\nscene'
check 1 "FAIL 1: unknown command" 'warp 9'
check 1 "FAIL 1: no active object named nothing-here" 'tap nothing-here'
check 1 "FAIL 1: no control bound to noSuchOp" 'press noSuchOp'
check 1 "FAIL 1: PlayGame has no object field nope" 'show PlayGame.nope'
check 0 "absent" 'pref "OIL COMPONENT"'
check 0 "" $'set-pref "OIL COMPONENT" int 1\nexpect-pref "OIL COMPONENT" 1\nset-pref mv float 0.25\nexpect-pref mv 0.25'
check 1 "FAIL 1: scene 5 did not start within 3 ticks" 'wait-scene 5 3'
check 0 "" $'enter-mission 2 1\nwait-scene 7'
check 1 "FAIL 1: enter-mission needs" 'enter-mission 3 1'

# Numbers past what the game can hold are refused, not wrapped, clamped or made infinite.
check 1 "FAIL 1: frames 2147483648 is more than 2147483647 ticks" 'frames 2147483648'
check 1 "FAIL 1: seconds 1e300 is more than 2147483647 ticks" 'seconds 1e300'
check 1 "FAIL 2: PlayGame.tik[4294967296] refers to no object" $'show PlayGame.tik[0]\nshow PlayGame.tik[4294967296]'
check 1 "FAIL 1: bad tick limit 99999999999999999999" 'wait-scene 0 99999999999999999999'
check 1 "FAIL 1: bad float 1e39" 'set-pref huge float 1e39'
check 0 "absent" 'pref huge'
check 1 "FAIL 1: tap-at needs X Y" 'tap-at 1e39 0'
check 0 "" 'set-pref huge float 3.4e38'
check 1 "FAIL 1: drag needs X1 Y1 X2 Y2 [FRAMES]" 'drag 1 2 3'
check 1 "FAIL 1: drag needs a frame count from 1 to 2147483647" 'drag 1 2 3 4 0'
check 1 "FAIL 1: drag needs a frame count from 1 to 2147483647" 'drag 1 2 3 4 2147483648'
check 0 "" 'drag 10 10 20 20 1'

status=0
"$DUSTLINE" --headless --bogus >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] || fail "unknown flag gave status $status"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "unknown flag should print one line"
status=0
"$DUSTLINE" --headless --seed banana >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] || fail "bad seed gave status $status"
"$DUSTLINE" --help | grep -q -- "--script" || fail "help lists the flags"

# Each bad command line is refused with one line and status 2 before the game starts (an empty
# script would otherwise run headless for ever, a folder would run nothing and pass).
mkdir -p "$tmp/folder"
while IFS='|' read -r what args; do
  eval "set -- $args"
  status=0
  timeout 20 "$DUSTLINE" --headless --data-dir "$data" "$@" >/dev/null 2>"$tmp/err" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$what gave status $status"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$what should print one line"
done <<EOF
unknown bot|--bot nobody
empty bot|--bot ''
empty script|--script ''
empty data dir|--data-dir ''
script folder|--script "$tmp/folder"
missing script|--script "$tmp/none.txt"
EOF
