# The help's enemy page gives each kind's figures as the unit templates of both acts hold them:
# the day's on the kind's line, the night's (its own template, health doubled as the night's
# battles spawn it, tenfold shielded) under it.
source "$E2E_DIR/lib.bash"
parts="$E2E_DIR/../../assets/scenes/parts"

play 'set-pref tc string set' || fail "set-up"
texts=''
for i in $(seq 0 9); do texts+="text enemies_name$i"$'\n'"text enemies_desc$i"$'\n'; done
play '
wait-scene 1 600
frames 30
press gotoHelp
wait-scene 9 60
'"$texts" || fail "reading the enemy page"
python3 - "$parts" "$tmp/out" <<'PY' || fail "the enemy page disagrees with the templates"
import json, sys
def figures(name):
    out = []
    for o in json.load(open(f"{sys.argv[1]}/{name}")):
        for b in o.get("behaviours", []):
            if b["class"] == "Enemy":
                out.append((o["name"], b["fields"]))
    return out
def num(v):
    return ("%g" % v)
lines = open(sys.argv[2]).read().splitlines()
night = dict(figures("enemies_night.json"))
for i, (kind, f) in enumerate(figures("enemies.json")):
    where = "IN THE AIR" if f["air"] else "ON THE GROUND"
    want = f"{kind}  ·  {where}  ·  HEALTH {f['fhealth']}  ·  SPEED {num(f['movespeed'])}  ·  {f['vlu']} GP"
    assert lines[2 * i] == want, (lines[2 * i], want)
    n = night[kind]
    h = n["fhealth"] * 2
    want = (f"AT NIGHT: HEALTH {h}, SPEED {num(n['movespeed'])}, {n['vlu']} GP; "
            f"SHIELDED HEALTH {h * 10}, {n.get('svlu', n['vlu'])} GP. ")
    assert lines[2 * i + 1].startswith(want), (lines[2 * i + 1], want)
PY
grep -qF "HEAVY TANK  ·  ON THE GROUND" "$tmp/out" || fail "the heavy tank's line"
