# The cloud copy survives a server that stops answering and one that is down: a battle won
# meanwhile gathers no more than a few requests, leaves its changes waiting, the account panel says
# so, and once the server answers again (on the same port) they reach the record by themselves. A
# game killed while changes wait sends them at its next start. With the server up, a won battle's
# kill counters travel together, never one request a counter, and every kill counts once.
source "$E2E_DIR/lib.bash"
cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
[ -x "$cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
command -v curl >/dev/null || { echo "curl is missing; nothing to test"; exit 0; }
pids=()
trap 'exec 3>&- 2>/dev/null; for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$tmp"' EXIT
email=pilot@dust.example
password=pw-of-a-pilot

# serve [PORT]: the server on that loopback port (a free one at first), its log lines appended.
serve() {
  : >"$tmp/cloud.out"
  "$cloud" --listen "127.0.0.1:${1:-0}" --db "$tmp/cloud.db" >"$tmp/cloud.out" 2>>"$tmp/cloud.log" &
  server=$!
  pids+=("$server")
  for _ in $(seq 200); do
    base=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/cloud.out")
    [ -n "$base" ] && return 0
    sleep 0.05
  done
  fail "the server did not start"
}
halt() {
  kill "$server"
  wait "$server" 2>/dev/null || true
}

# The game reads its script line by line from a pipe, so the test acts between two commands.
launch() {
  rm -f "$tmp/in"
  mkfifo "$tmp/in"
  : >"$tmp/out"
  "$DUSTLINE" --headless --data-dir "$data" --cloud "$base" --bot basic --script - <"$tmp/in" >"$tmp/out" 2>"$tmp/err" &
  game=$!
  pids+=("$game")
  exec 3>"$tmp/in"
}
send() { printf '%s\n' "$@" >&3; }
# answer N: waits for the Nth line of output and prints it.
answer() {
  for _ in $(seq 1200); do
    [ "$(wc -l <"$tmp/out")" -ge "$1" ] && { sed -n "${1}p" "$tmp/out"; return 0; }
    kill -0 "$game" 2>/dev/null || fail "the game ended before answer $1"
    sleep 0.05
  done
  fail "no answer $1"
}
# ask COMMAND...: sends the commands, the last of which prints, and keeps its line in $reply.
asked=0
ask() {
  send "$@"
  asked=$((asked + 1))
  reply=$(answer "$asked")
}
# until_saved LIMIT: asks until nothing waits any more; keeps the seconds it took in $took.
until_saved() {
  local start
  start=$(date +%s%N)
  for _ in $(seq "$(($1 * 4))"); do
    ask 'frames 5' online
    case "$reply" in *'"waiting":0}'*)
      took=$(( ($(date +%s%N) - start) / 1000000 ))
      return 0 ;;
    esac
    sleep 0.25
  done
  fail "changes still wait after $1 s: $reply"
}
# A sign-in of the test's own, for reading what the server keeps.
token() {
  curl -s -X POST "$base/v1/accounts:signInWithPassword" -H 'Content-Type: application/json' \
    -d "{\"email\":\"$email\",\"password\":\"$password\"}" | sed -n 's/.*"idToken":"\([^"]*\)".*/\1/p'
}
record() { curl -s "$base/server_1/users/pilot@dust_example.json?auth=$(token)"; }
# expect_record TEXT...: the record's JSON holds each text.
expect_record() {
  local got
  got=$(record)
  for want in "$@"; do
    grep -qF -- "$want" <<<"$got" || fail "the cloud record lacks $want: $got"
  done
}
battle='enter-mission 1 1
wait-scene 3 900
seconds 900
expect-text xp EARNING 330
battle'
home='press gotoHome
wait-scene 2 600
seconds 4
key Escape
frames 2
press gotoHome
wait-scene 4 600
frames 2'
kills() { sed -n 's/.*"bat_ekill":\([0-9]*\).*/\1/p' <<<"$reply"; }

play 'set-pref tc string set
set-pref tut_1 int 1
set-pref tut_-1 int 1' || fail "terms accepted"
serve
port=${base##*:}
launch
send 'wait-scene 1 600' 'press SignInSettings' "type $email" 'key Tab' "type $password" 'press toggleCreate' \
  'key Return' 'wait-online 20'
ask online
grep -q '"signed_in":true' <<<"$reply" || fail "signed up: $reply"

# A server that takes connections and answers nothing: a few requests wait, not hundreds.
kill -STOP "$server"
ask "$battle"
killed=$(kills)
send "$home" 'frames 60'
ask online
pending=$(sed -n 's/.*"pending":\([0-9]*\).*/\1/p' <<<"$reply")
[ "$pending" -le 10 ] || fail "$pending requests gathered for a silent server"
kill -CONT "$server"
until_saved 60
expect_record '"coins":"330"'

# An outage: the won battle's changes wait, and the account panel says how many.
halt
ask "$battle"
killed=$((killed + $(kills)))
send "$home"
ask 'pref coins'
[ "$reply" = 660 ] || fail "the battle paid 330 coins more locally: $reply"
ask online
grep -qE '"status":"([0-9]+) CHANGES WAIT FOR DUSTLINE ONLINE","waiting":[1-9]' <<<"$reply" ||
  fail "the panel tells of the waiting changes: $reply"
waited=$(sed -n 's/.*"waiting":\([0-9]*\).*/\1/p' <<<"$reply")

# Back on the same port: the changes go by themselves, and the panel says so once.
serve "$port"
until_saved 90
recovered=$took
ask 'frames 2' online
grep -qF '"status":"ALL CHANGES ARE SAVED IN DUSTLINE ONLINE"' <<<"$reply" || fail "the panel tells all is saved: $reply"
expect_record '"coins":"660"' '"prog":"2"' '"mis":{"1":"3"}'

# With the server up, one more won battle: the kill counters go together, in few requests.
before=$(wc -l <"$tmp/cloud.log")
ask "$battle"
killed=$((killed + $(kills)))
send "$home" 'wait-online 20'
sleep 1.5 # the kill counters leave at most once a second
ask 'frames 5' 'wait-online 20' 'pref coins'
[ "$reply" = 990 ] || fail "the third battle paid: $reply"
until_saved 30
sed -n "$((before + 1)),\$p" "$tmp/cloud.log" >"$tmp/battle.log"
requests=$(grep -cE ' (GET|POST|PUT|PATCH|DELETE) /' "$tmp/battle.log" || true)
grep -q ':increment ' "$tmp/battle.log" && fail "a kill counter went alone: $(grep -m1 ':increment ' "$tmp/battle.log")"
batches=$(grep -c 'achievements:batchIncrement 200' "$tmp/battle.log" || true)
[ "$batches" -ge 1 ] || fail "the increments went in batches"
[ "$requests" -le 60 ] || fail "one won battle sent $requests requests"
expect_record '"coins":"990"'
# Every kill of the three battles counted once, the silent server's and the outage's too.
steps=$(curl -s "$base/v1/games/achievements" -H "Authorization: Bearer $(token)" |
  python3 -c 'import json, sys; print([a["currentSteps"] for a in json.load(sys.stdin)["achievements"] if a["id"] == "achievement_500_confirmed"][0])')
[ "$steps" = "$killed" ] || fail "the kill counter holds $steps steps for $killed kills"

# Killed while a change waits: the next start sends it.
halt
send 'press gotoUpgrades' 'wait-scene 5 900' 'frames 2' 'press up 0' 'expect-text msg Ability is upgraded'
ask online
grep -q '"waiting":2}' <<<"$reply" || fail "the upgrade's price and level wait: $reply"
kill -9 "$game"
wait "$game" 2>/dev/null || true
exec 3>&-
serve "$port"
asked=0
launch
send 'wait-scene 1 600'
until_saved 30
restarted=$took
expect_record '"coins":"390"' '"g0damage":"0"'
send quit
exec 3>&-
wait "$game" || fail "the game after the restart"
echo "cloud outbox: ok ($pending requests for a silent server; $waited changes waited; sent ${recovered} ms after the server came back, ${restarted} ms after the restart; one won battle: $requests requests, $batches of them increments)"
