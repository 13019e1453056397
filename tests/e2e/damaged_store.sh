# A save that is not a database is kept aside untouched; the game starts on defaults and works.
source "$E2E_DIR/lib.bash"

mkdir -p "$data"
head -c 5000 /dev/urandom >"$data/prefs.db"
cp "$data/prefs.db" "$tmp/original"

play '
expect-scene 0
expect-pref coins absent
show privacy_policy
press checkTC
press continueToGame
wait-scene 1
expect-pref tc set
' || fail "start with a damaged save"
aside=$(ls "$data" | grep 'prefs.db.damaged-' | grep -v -- '-journal\|-wal' | head -n1)
[ -n "$aside" ] || fail "damaged file not kept aside"
cmp -s "$tmp/original" "$data/$aside" || fail "damaged file was changed"
[ "$(grep -c 'damaged\|not a database' "$tmp/err")" -ge 1 ] || fail "no log line about the damaged save"
grep -q "damaged\|not a database" "$data/dustline.log" || fail "the damaged save is not in the log file"
