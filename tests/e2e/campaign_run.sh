# A short campaign from a fresh save: the strong player gets through the terms, the menu and the
# mission pick by itself, wins mission 1 with three stars, moves on, shops once the upgrade and
# market screens open, and writes one JSON line per battle and a summary before it stops.
source "$E2E_DIR/lib.bash"

status=0
timeout 240 "$DUSTLINE" --headless --offline --data-dir "$data" --bot strong --campaign --campaign-battles 3 \
  --report "$tmp/report" >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 0 ] || fail "campaign exited with $status"
[ "$(grep -c '^battle ' "$tmp/out")" -eq 3 ] || fail "a progress line per battle"
expect_out "campaign: 3 battles"
# The interstitials between battles hide their close control at first: the player waits for it
# without a line a tap on standard error.
! grep -q "no control for closeAd" "$tmp/err" || fail "the wait for an ad's close control was logged"
python3 - "$tmp/report" <<'PY' || fail "report"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
battles, summary = lines[:-1], lines[-1]
assert len(battles) == 3 and summary["summary"] and summary["battles"] == 3, lines
first = battles[0]
assert (first["mission"], first["result"], first["stars"], first["lives"], first["earned"]) == (1, "won", 3, 10, 330), first
assert battles[1]["mission"] == 2, battles[1]
for b in battles:
    for key in ("phase", "spent", "bought", "game_seconds", "coins", "leaks"):
        assert key in b, (key, b)
    # A life lost is a unit that got through, so the battle's leak reports name it.
    if b["lives"] < 10:
        assert b["leaks"] and all(r["through"] for r in b["leaks"]), b
assert summary["coins_earned"] == sum(b["earned"] for b in battles), summary
PY

# The basic player lets a scout through on mission 3: that battle's line carries the phase's leak report.
timeout 120 "$DUSTLINE" --headless --offline --data-dir "$tmp/basic" --bot basic --campaign --campaign-battles 3 \
  --report "$tmp/basic-report" >/dev/null 2>&1 || fail "basic campaign"
python3 - "$tmp/basic-report" <<'PY' || fail "leaks in the report"
import json, sys
third = [json.loads(l) for l in open(sys.argv[1])][2]
assert third["mission"] == 3 and third["lives"] == 9, third
assert [(r["phase"], t["kind"], t["count"]) for r in third["leaks"] for t in r["through"]] == [(4, "SCOUT", 1)], third
PY

# Flags: a campaign needs a player, and a battle limit is a positive number.
for bad in "--campaign" "--bot strong --campaign-battles 0" "--bot strong --campaign-battles x"; do
  status=0
  # shellcheck disable=SC2086
  "$DUSTLINE" --headless --offline $bad >/dev/null 2>"$tmp/err" || status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
done
