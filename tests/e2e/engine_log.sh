# The engine log: the game's debug lines go to dustline.log in the data directory, word for word,
# and not to standard error, which keeps warnings and errors (and everything with --verbose).
# The file stays under 1 MiB with one older file kept beside it.
source "$E2E_DIR/lib.bash"
log="$data/dustline.log"
menu=$'wait-scene 1 600\nseconds 20'

play 'set-pref tc string set' || fail "terms accepted"
play "$menu" || fail "the menu with its demo battle"
[ ! -s "$tmp/err" ] || fail "standard error should stay quiet on the menu"
grep -qx 'level    0' "$log" || fail "the phase line is not in the log"
grep -qx 'initE1  ---  >0-1-0-600' "$log" || fail "the spawn lines are not in the log"
grep -q ' =======  1 ' "$log" || fail "the kill lines are not in the log"

play "$menu" --verbose || fail "the menu, verbose"
grep -qx 'dustline: level    0' "$tmp/err" || fail "--verbose should copy debug lines to standard error"

mkdir -p "$tmp/big"
head -c 1048576 /dev/zero | tr '\0' x >"$tmp/big/dustline.log"
data="$tmp/big"
play 'set-pref tc string set' || fail "terms accepted beside a full log"
play "$menu" || fail "the menu beside a full log"
[ "$(wc -c <"$tmp/big/dustline.log.1")" -eq 1048576 ] || fail "the full log should be kept as dustline.log.1"
size=$(wc -c <"$tmp/big/dustline.log")
[ "$size" -gt 0 ] && [ "$size" -lt 1048576 ] || fail "the new log has $size bytes"
grep -qx 'level    0' "$tmp/big/dustline.log" || fail "the new log has the run's lines"
