# The strong player and the jelly gun. Mission 17 with every gun and component owned at level 0:
# once damage guns line the ground route, a jelly gun keeps its units longer in their reach, so it
# is built between phases, and the mission is still held without a life lost.
source "$E2E_DIR/lib.bash"

save='set-pref tc string set'$'\n'
for i in $(seq 0 16); do save+="set-pref tut_$i int 1"$'\n'; done
for item in BORS SOLO ZAT BLOB '"GUN PAD"' BOOSTER '"OIL COMPONENT"'; do save+="set-pref $item int 1"$'\n'; done
for gid in 0 1 2 3 4; do
  for stat in damage speed range rate; do save+="set-pref g$gid$stat int 0"$'\n'; done
done
watch=''
for i in $(seq 1 100); do watch+=$'seconds 10\nbattle\nlist Gun\n'; done
play "
$save
enter-mission 2 5
wait-scene 7 900
$watch" --bot strong || fail "mission 17"
python3 - "$tmp/out" <<'PY' || fail "jelly gun in mission 17"
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from gun_polls import looks
polls = looks(sys.argv[1], {"gun_blob"})  # (battle state, jelly guns built) at each look
built = [state for state, jelly in polls if jelly]
assert built, "no jelly gun built"
assert all(jelly <= 1 for _, jelly in polls), "a second jelly gun adds nothing"
end = [state for state, _ in polls if state["finish"]]
assert end and end[0]["life"] == 10, ("lives at the end", end[:1] or polls[-1][0])
PY
