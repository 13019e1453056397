# The engine log: the game's debug lines go to dustline.log in the data directory, word for word,
# and not to standard error, which keeps warnings and errors (and everything with --verbose).
# A line for every unit queued or gone comes only with --verbose, so that an ordinary run's log
# stays short. The file stays under 1 MiB with one older file kept beside it.
source "$E2E_DIR/lib.bash"
log="$data/dustline.log"
menu=$'wait-scene 1 600\nseconds 20'

play 'set-pref tc string set' || fail "terms accepted"
rm -f "$log"
play $'wait-scene 1 600\nseconds 2' || fail "two seconds of the menu"
[ "$(wc -l <"$log")" -lt 20 ] || fail "two seconds of the menu logged $(wc -l <"$log") lines: $(head -30 "$log")"
play "$menu" || fail "the menu with its demo battle"
[ ! -s "$tmp/err" ] || fail "standard error should stay quiet on the menu"
grep -qx 'phase started: 0' "$log" || fail "the phase line is not in the log"
! grep -q '^unit ' "$log" || fail "a unit line is in the log without --verbose: $(grep -m1 '^unit ' "$log")"

play "$menu" --verbose || fail "the menu, verbose"
grep -qx 'dustline: phase started: 0' "$tmp/err" || fail "--verbose should copy debug lines to standard error"
grep -qx 'dustline: unit queued: initE1 (number 1 of 50, gap 1, at tick 60)' "$tmp/err" ||
  fail "--verbose should bring the queued units' lines"
grep -Eq '^dustline: unit gone: .+ \(1 of [0-9]+ this phase\)$' "$tmp/err" || fail "--verbose should bring the units gone"
grep -q '^unit gone: ' "$log" || fail "--verbose should write the unit lines to the log too"

mkdir -p "$tmp/big"
head -c 1048576 /dev/zero | tr '\0' x >"$tmp/big/dustline.log"
data="$tmp/big"
play 'set-pref tc string set' || fail "terms accepted beside a full log"
play "$menu" || fail "the menu beside a full log"
[ "$(wc -c <"$tmp/big/dustline.log.1")" -eq 1048576 ] || fail "the full log should be kept as dustline.log.1"
size=$(wc -c <"$tmp/big/dustline.log")
[ "$size" -gt 0 ] && [ "$size" -lt 1048576 ] || fail "the new log has $size bytes"
grep -qx 'phase started: 0' "$tmp/big/dustline.log" || fail "the new log has the run's lines"
