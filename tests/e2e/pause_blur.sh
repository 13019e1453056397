# The battle stands blurred behind the pause menu, in a headless screenshot as on screen, and sharp
# again once the menu closes; the way the menu opens (its button, P, Esc) makes no difference.
source "$E2E_DIR/lib.bash"
: "${DUSTLINE_PNGSTAT:?}"

# Detail of the map left of the menu's panel, per thousand of its brightness.
detail() { "$DUSTLINE_PNGSTAT" "$tmp/$1.png" 20 200 280 360 | cut -d' ' -f3; }

play '
set-pref tc string set
enter-mission 1 2
wait-scene 3 900
seconds 1
shot '"$tmp"'/sharp.png
press menuHandle
seconds 1
shot '"$tmp"'/button.png
show pause_blur
tap resume
seconds 1
show pause_blur
shot '"$tmp"'/resumed.png
key P
seconds 1
shot '"$tmp"'/key_p.png
key Escape
seconds 1
key Escape
seconds 1
shot '"$tmp"'/key_esc.png
battle
' || fail "pause and resume"

grep '"name":"pause_blur"' "$tmp/out" | sed -n 1p | grep -q '"sprite":"~frame' || fail "the backdrop should show the blurred frame"
grep '"name":"pause_blur"' "$tmp/out" | sed -n 2p | grep -q '"enabled":false,.*"sprite":"white"' \
  || fail "the backdrop should be put away on resume: $(grep pause_blur "$tmp/out" | sed -n 2p)"
grep -q '"pause":true' "$tmp/out" || fail "Esc should have opened the menu again"
sharp=$(detail sharp)
[ "$sharp" -gt 15 ] || fail "the map should show detail before the pause: $sharp"
for shot in button key_p key_esc; do
  d=$(detail $shot)
  [ $((d * 4)) -lt "$sharp" ] || fail "the battle behind the menu ($shot) is not blurred: detail $d against $sharp"
done
d=$(detail resumed)
[ $((d * 10)) -gt $((sharp * 8)) ] || fail "the battle should be sharp again after resume: detail $d against $sharp"
