# A new account is named by the player in the sign-up dialog (a generated name to start with,
# never the e-mail's), and the account the server keeps carries that name, which is what its
# leaderboard shows.
source "$E2E_DIR/lib.bash"
export ONLINE=1
start_cloud

play 'set-pref tc string set' --offline || fail "terms"
play '
wait-scene 1 600
press SignInSettings
type sand.walker@dust.example
key Tab
type "dunes at noon 7"
press toggleCreate
frames 1
online
press focusName
key Backspace
key Backspace
type 77
key Return
wait-online 20
frames 2
wait-online 20
frames 2
online
' --cloud "$base" || fail "sign-up"
first=$(grep '"dialog":{' "$tmp/out" | head -1)
name=$(sed -n 's/.*"name":"\([^"]*\)".*/\1/p' <<<"$first")
[ -n "$name" ] || fail "the dialog should offer a name: $first"
[[ "${name,,}" != *"sand.walker"* ]] || fail "the offered name comes from the e-mail: $name"
chosen="${name%??}77"
grep -q '"signed_in":true' "$tmp/out" || fail "the account should be made"

# The server keeps the chosen name as the account's, which the leaderboard shows.
python3 - "$tmp/cloud.db" "$chosen" <<'PY' || fail "the account should carry the chosen name"
import sqlite3, sys
names = [r[0] for r in sqlite3.connect(sys.argv[1]).execute("SELECT display_name FROM accounts")]
assert names == [sys.argv[2]], names
PY
