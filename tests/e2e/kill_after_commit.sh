# The game is killed right after each sync of its save in turn (a preloaded shim stops it) while
# a player upgrades a gun, buys a gun and a feature in the market and wins a mission. Every
# reopened record is one of the states between those changes, never a mix of two.
# KILL_TRIALS=N instead kills after a randomly chosen sync, N times.
source "$E2E_DIR/lib.bash"
: "${DUSTLINE_KILLSHIM:?path of the kill shim library}"
# The sanitizer runtime wants to be loaded first; the shim only wraps two calls of libc.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

record='pref coins
pref g0damage
pref BORS
pref rrt
pref mis2
pref prog'

play "set-pref tc string set
set-pref coins int 20000
set-pref prog int 2
set-pref tut_-1 int 1
set-pref tut_-2 int 1
set-pref tut_2 int 1
$record" || fail "setting up the save"
states=$(paste -sd' ' "$tmp/out")
cp -r "$data" "$tmp/base"

changes="wait-scene 1 600
frames 60
press gotoUpgrades
wait-scene 5 900
frames 2
press up 0
$record
press gotoHome
wait-scene 4 120
frames 30
tap market
wait-scene 6 900
press selGun 1
press unlockItem
$record
press setCategory 4
press unlockItem
$record
press gotoHome
wait-scene 4 120
frames 30
enter-mission 1 2
wait-scene 3 900
seconds 900
$record"

# trial N: a fresh copy of the save, the changes killed after sync N (0: never); status returned.
trial() {
  rm -rf "$data"
  cp -r "$tmp/base" "$data"
  local status=0
  # The braces keep bash's own "Killed" line out of the test's output.
  { printf '%s\n' "$changes" | DUSTLINE_KILL_DIR="$data" DUSTLINE_KILL_AFTER="$1" LD_PRELOAD="$DUSTLINE_KILLSHIM" \
    "$DUSTLINE" --headless --offline --data-dir "$data" --bot basic --script - >"$tmp/out" 2>"$tmp/err"; } 2>/dev/null || status=$?
  return $status
}

trial 0 || fail "the changes without a kill"
syncs=$(sed -n 's/^kill-after-sync: \([0-9]*\) syncs$/\1/p' "$tmp/err")
[ "${syncs:-0}" -ge 8 ] || fail "the shim saw only ${syncs:-no} syncs"
while read -r a && read -r b && read -r c && read -r d && read -r e && read -r f; do
  states+=$'\n'"$a $b $c $d $e $f"
done <"$tmp/out"
[ "$(printf '%s\n' "$states" | sort -u | wc -l)" -eq 5 ] || fail "expected five distinct states: $states"

if [ -n "${KILL_TRIALS:-}" ]; then
  points=$(for _ in $(seq 1 "$KILL_TRIALS"); do echo $((RANDOM % syncs + 1)); done)
else
  points=$(seq 1 "$syncs")
fi
trials=0 mixed=0 killed=0
declare -A seen=()
for n in $points; do
  status=0
  trial "$n" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 137 ] || fail "trial $n ended with status $status"
  [ "$status" -eq 137 ] && killed=$((killed + 1))
  play "$record" || fail "reopening after a kill at sync $n"
  got=$(paste -sd' ' "$tmp/out")
  trials=$((trials + 1))
  if printf '%s\n' "$states" | grep -qxF -- "$got"; then
    seen[$got]=$((${seen[$got]:-0} + 1))
  else
    mixed=$((mixed + 1))
    echo "half-written after a kill at sync $n: $got"
  fi
done
echo "kill_after_commit: $trials trials over $syncs syncs, $killed killed, $mixed half-written"
for s in "${!seen[@]}"; do echo "  ${seen[$s]} x $s"; done
[ "$mixed" -eq 0 ] || fail "$mixed half-written states"
[ "${#seen[@]}" -ge 4 ] || fail "the kills should land between every change: ${!seen[*]}"
