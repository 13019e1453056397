# With no cloud server set, the game starts the user's own on loopback (its accounts and
# announcement taken over from an older game's data dir), shows the announcement it reads through
# the cloud client, and the server goes once the game has quit. --offline starts none; a server
# that is down leaves the menu as it is; --cloud wants an address.
source "$E2E_DIR/lib.bash"
cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
[ -x "$cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
mkdir -p "$data"
"$cloud" --db "$data/cloud.db" admin set-message "SANDSTORM AT DUSK" 2>/dev/null || fail "admin set-message"

play 'set-pref tc string set' || fail "terms accepted"
grep -q "cloud server" "$data/dustline.log" && fail "--offline should start no server"

menu='
wait-scene 1 600
wait-online 20
text MenuController.onmsg
'
ONLINE=1 play "$menu" || fail "the menu with our own server"
expect_out "SANDSTORM AT DUSK"
grep -q "started the user's cloud server on http://127.0.0.1:" "$data/dustline.log" || fail "the log names our own server"
home="$XDG_DATA_HOME/dustline-cloud"
[ -f "$home/dustline-cloud.log" ] || fail "our own server logs into the user's cloud folder"
for _ in $(seq 200); do pgrep -f -- "--db $home/cloud.db" >/dev/null || break; sleep 0.05; done
if pgrep -f -- "--db $home/cloud.db" >/dev/null; then fail "our own server outlived the game"; fi

start=$(date +%s)
ONLINE=1 play "$menu" --cloud http://127.0.0.1:1 || fail "the menu with a server that is down"
grep -q "SANDSTORM" "$tmp/out" && fail "no announcement can come from a server that is down"
[ $(($(date +%s) - start)) -lt 20 ] || fail "a server that is down held the game up"

status=0
"$DUSTLINE" --headless --cloud ftp://example >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] || fail "--cloud without an http address should exit 2, not $status"
grep -q -- "--cloud" "$tmp/err" || fail "the refusal names the flag"
echo "cloud client: ok"
