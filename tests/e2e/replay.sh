# A bot battle recorded with --record (AUTO and the speed set by keys) plays back with --replay to the same battle line at every
# phase end; an input moved by a pixel makes the replay say where it went another way; a replay
# leaves the player's save alone; a bad record or clashing flags are refused before anything starts.
source "$E2E_DIR/lib.bash"

rec="$tmp/battle.replay"
play '
set-pref tc string set
set-pref tut_1 int 1
enter-mission 1 1
wait-scene 3 900
key A
key 2
seconds 400
battle
' --bot basic --record "$rec" || fail "recording run"
grep '"state"' "$rec" | python3 -c 'import json,sys; [print(json.loads(l)["state"]) for l in sys.stdin]' >"$tmp/recorded"
[ "$(wc -l <"$tmp/recorded")" -eq 10 ] || fail "ten phase ends should be recorded: $(cat "$tmp/recorded")"
tail -1 "$tmp/recorded" | grep -q '"finish":true' || fail "the recorded battle should end: $(tail -1 "$tmp/recorded")"
grep -q '"during":true' "$rec" || fail "the built-in player's taps should be recorded"
# A key is one input: the tap it gives on its way is not recorded again (AUTO would toggle twice).
[ "$(grep -c '"in":"key"' "$rec")" -eq 2 ] || fail "two keys should be recorded"
grep '"t":'"$(grep -m1 '"key":"A"' "$rec" | sed 's/.*"t":\([0-9]*\).*/\1/')"'[,}]' "$rec" | grep -q '"in":"down"' &&
  fail "the tap the A key gave was recorded as well"
tail -1 "$rec" | grep -q '^{"end":' || fail "the record should close with its end tick"

status=0
"$DUSTLINE" --headless --data-dir "$tmp/replay-data" --replay "$rec" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "replay exited $status"
diff "$tmp/recorded" "$tmp/out" >/dev/null || fail "replayed phase ends differ: $(diff "$tmp/recorded" "$tmp/out")"
[ ! -e "$tmp/replay-data/prefs.db" ] || fail "a replay must not write a save"

# The built-in player's taps right of x 300 moved 200 pixels left: its guns land elsewhere or nowhere.
python3 - "$rec" "$tmp/moved.replay" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
for i, l in enumerate(lines):
    j = json.loads(l)
    if j.get("during") and j.get("in") in ("down", "up") and j["at"][0] > 300:
        j["at"][0] -= 200
        lines[i] = json.dumps(j)
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
status=0
"$DUSTLINE" --headless --replay "$tmp/moved.replay" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] || fail "a replay that goes another way should exit 1, not $status"
grep -q '^REPLAY DIVERGED ' "$tmp/out" || fail "the divergence should be reported"

printf 'not json\n' >"$tmp/junk.replay"
head -1 "$rec" >"$tmp/start-only.replay"
printf '{"t":5,"in":"down","at":[1,1]}\n' >>"$tmp/start-only.replay"
printf '{"t":2,"in":"up","at":[1,1]}\n' >>"$tmp/start-only.replay"
# Cut at a line boundary: each line left is sound, the end line and the last phase ends are gone.
head -n -3 "$rec" >"$tmp/cut.replay"
while IFS='|' read -r what args; do
  eval "set -- $args"
  status=0
  timeout 20 "$DUSTLINE" --headless --offline "$@" >/dev/null 2>"$tmp/err" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$what gave status $status"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$what should print one line: $(cat "$tmp/err")"
done <<LIST
missing record|--replay "$tmp/none.replay"
not a record|--replay "$tmp/junk.replay"
ticks out of order|--replay "$tmp/start-only.replay"
record cut short|--replay "$tmp/cut.replay"
replay with a bot|--replay "$rec" --bot basic
replay with a script|--replay "$rec" --script -
replay with a seed|--replay "$rec" --seed 3
replay and record|--replay "$rec" --record "$tmp/again.replay"
record into a folder|--record "$tmp" --script -
LIST
