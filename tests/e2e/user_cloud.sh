# The default cloud server belongs to the user, not to one data dir: an account made on data dir A
# signs in on data dir B; a game started while another runs shares its server, the first one's
# quit leaves it running for the second, and after the last quit no server is left. An older
# data dir's own cloud.db seeds the user's server.
source "$E2E_DIR/lib.bash"
export ONLINE=1
[ -x "$(dirname "$DUSTLINE")/server/dustline-cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
home="$XDG_DATA_HOME/dustline-cloud"
held=()
# The server this test's data home has, by its port file; "" when none.
server_pid() { sed -n 2p "$home/server.port" 2>/dev/null || true; }
# A failing test leaves no game and no server behind.
trap 'for fd in "${held[@]}"; do eval "exec $fd>&-"; done; user_cloud_gone; rm -rf "$tmp"' EXIT
none_left() {  # none_left WHY: every server of this data home goes within a few of its polls
  for _ in $(seq 200); do
    pgrep -f "dustline-cloud .*--db $home/" >/dev/null || return 0
    sleep 0.05
  done
  fail "$1: a dustline-cloud is still running: $(pgrep -af "dustline-cloud .*--db $home/")"
}
fresh() { data="$tmp/$1"; play 'set-pref tc string set' --offline || fail "terms in $1"; }

email=dune.rider@dust.example
password='wind over the flats 9'
dialog="
wait-scene 1 600
press SignInSettings
type $email
key Tab
type \"$password\"
"
ends_on() {  # ends_on STATUS STEPS...: the dialog, then the steps; the last status line is STATUS
  local want=$1
  shift
  play "$dialog
$*
online
" || fail "signing in on $data"
  grep -qF "\"signed_in\":true,\"status\":\"$want\"" "$tmp/out" ||
    fail "$data ends on $(grep -o '"status":"[^"]*"' "$tmp/out" | tail -1), not $want"
}
sent="key Return
wait-online 20
frames 2
wait-online 20
frames 30"

# An older game kept its server's accounts in its data dir; the first start copies them over.
old="$tmp/old"
mkdir -p "$old"
"$(dirname "$DUSTLINE")/server/dustline-cloud" --db "$old/cloud.db" admin set-message "kept from before" 2>/dev/null
data="$old"
play 'frames 2' || fail "the old data dir"
grep -q "copied the accounts of $old/cloud.db" "$old/dustline.log" || fail "the copy is not in the log"
[ -f "$home/cloud.db" ] || fail "no user cloud database"
[ -f "$old/cloud.db" ] || fail "the old database should stay"
none_left "after the old data dir's game"
"$(dirname "$DUSTLINE")/server/dustline-cloud" --db "$home/cloud.db" admin set-message probe 2>/dev/null

fresh a
play 'set-pref coins int 4321' || fail "coins on A"
ends_on "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT." "press toggleCreate
$sent"
none_left "after data dir A"
fresh b
ends_on "SUCCESSFULLY DATA FETCHED FROM THE CLOUD" "$sent
press fetchOldData
wait-online 20
frames 2"
play 'expect-pref coins 4321' || fail "B fetched A's record"
none_left "after data dir B"

# A game holds the server while a second one on another data dir starts and shares it.
mkfifo "$tmp/hold"
data="$tmp/a"
"$DUSTLINE" --headless --data-dir "$data" --script "$tmp/hold" >"$tmp/first.out" 2>&1 &
first=$!
exec 3>"$tmp/hold"
held+=(3)
for _ in $(seq 200); do [ -n "$(server_pid)" ] && break; sleep 0.05; done
pid=$(server_pid)
[ -n "$pid" ] || fail "the first game started no server"
mkfifo "$tmp/hold2"
"$DUSTLINE" --headless --data-dir "$tmp/c" --script "$tmp/hold2" >"$tmp/second.out" 2>&1 3>&- &
second=$!
exec 4>"$tmp/hold2"
held+=(4)
for _ in $(seq 200); do grep -q "joined the user's cloud server\|no cloud server" "$tmp/c/dustline.log" 2>/dev/null && break; sleep 0.05; done
[ "$(pgrep -cf "dustline-cloud .*--db $home/")" -eq 1 ] || fail "two games should share one server"
exec 3>&-
held=(4)
wait $first || fail "the first game should end well"
sleep 5  # beyond two of the server's polls for games left
kill -0 "$pid" 2>/dev/null || fail "the first game's quit stopped the server the second game uses"
echo 'frames 1' >&4
exec 4>&-
held=()
wait $second || fail "the second game should end well"
none_left "after both games"
[ -e "$home/server.port" ] && fail "the port file should go with the server"

# A game killed outright gives its share up too.
mkfifo "$tmp/hold3"
"$DUSTLINE" --headless --data-dir "$tmp/a" --script "$tmp/hold3" >/dev/null 2>&1 &
killed=$!
exec 5>"$tmp/hold3"
held=(5)
for _ in $(seq 200); do [ -n "$(server_pid)" ] && break; sleep 0.05; done
[ -n "$(server_pid)" ] || fail "the game started no server"
kill -KILL $killed
wait $killed 2>/dev/null || true
none_left "after a game killed with SIGKILL"
exit 0
