# The cloud server goes away: killed while the game runs, the sign-in ends in the failure text;
# a server that takes connections and never answers holds no frame up while the game waits.
source "$E2E_DIR/lib.bash"
cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
[ -x "$cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
pids=()
trap 'exec 3>&- 2>/dev/null; for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"' EXIT
play 'set-pref tc string set' || fail "terms accepted"
failed="AUTHENTICATION FAILD (PLEASE CHECK YOUR NETWORK CONNECTION AND TRY AGAIN) , "
signin='press SignInSettings
type pilot@dust.example
key Tab
type pw-of-a-pilot
press toggleCreate
key Return'

: >"$tmp/cloud.out"
"$cloud" --listen 127.0.0.1:0 --db "$tmp/cloud.db" >"$tmp/cloud.out" 2>/dev/null &
server=$!
pids+=("$server")
for _ in $(seq 100); do
  base=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/cloud.out")
  [ -n "$base" ] && break
  sleep 0.05
done
[ -n "$base" ] || fail "the server did not start"

# The script reaches the game line by line, so the server dies between two of its commands.
mkfifo "$tmp/in"
"$DUSTLINE" --headless --data-dir "$data" --cloud "$base" --script - <"$tmp/in" >"$tmp/out" 2>"$tmp/err" &
game=$!
pids+=("$game")
exec 3>"$tmp/in"
printf 'wait-scene 1 600\nwait-online 20\nonline\n' >&3
for _ in $(seq 200); do [ -s "$tmp/out" ] && break; sleep 0.05; done
grep -q '"pending":0' "$tmp/out" || fail "the menu with the server up"
kill "$server"
wait "$server" 2>/dev/null || true
printf '%s\nwait-online 20\nframes 2\nonline\nquit\n' "$signin" >&3
exec 3>&-
wait "$game" || fail "the game with its server gone"
tail -1 "$tmp/out" | grep -qF "\"signed_in\":false,\"status\":\"$failed" || fail "the failure text after the server died"

# A listener that never answers: the frames run on while the request waits out its timeout.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$tmp/port" &
pids+=("$!")
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.05; done
ONLINE=1 play "wait-scene 1 600
$signin
frames 600
online
wait-online 30
online" --cloud "http://127.0.0.1:$(cat "$tmp/port")" || fail "the game with a server that never answers"
sed -n 1p "$tmp/out" | grep -q '"pending":[1-9],"signed_in":false,"status":"PROCEEDING..."' || fail "600 frames ran while the request waited"
sed -n 2p "$tmp/out" | grep -qF "\"pending\":0,\"signed_in\":false,\"status\":\"$failed" || fail "the failure text after the timeout"
echo "signin outage: ok"
