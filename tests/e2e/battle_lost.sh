# Mission 1 with no guns: every unit walks through, the tenth takes the last life, and the
# mission is lost with nothing saved.
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
enter-mission 1 1
wait-scene 3 900
expect-text level_display PHASE 1/10
expect-text next 1 SCOUT UNIT
shot '"$tmp"'/start.png
battle
press startMission
expect-text level_display PHASE 1/10
expect-text next NEXT : 3 SCOUT UNITS
seconds 25
expect-text left 9 LIFES LEFT
press startMission
seconds 30
expect-text left 6 LIFES LEFT
press startMission
seconds 45
battle
expect-text level_display GAME OVER
expect-text left 0 LIFES LEFT
expect-text xp NO EARNING
expect-text fin_b_title MISSION FAIL
seconds 5
text msg
text fin_hint
expect-pref coins absent
expect-pref mis1 absent
shot '"$tmp"'/lost.png
show fin_blur
' || fail "lost mission"
first=$(grep '^{"advice"' "$tmp/out" | head -1)
last=$(grep '^{"advice"' "$tmp/out" | tail -1)
echo "$first" | grep -q '"life":10' || fail "battle should start with 10 lives: $first"
echo "$first" | grep -q '"phases":10' || fail "mission 1 has 10 phases: $first"
echo "$last" | grep -q '"finish":true' || fail "the mission should be over: $last"
echo "$last" | grep -q '"life":0' || fail "no life should be left: $last"
# Without a gun on the map the result box says where to start, and the battle line says it too.
advice="No gun reached the scouts: build guns beside their route"
echo "$last" | grep -qF "\"advice\":\"$advice\"" || fail "the loss should bring its advice: $last"
grep -qxF "$advice" "$tmp/out" || fail "the result box should show the advice"
echo "$last" | grep -q '"bat_ekill":10' || fail "ten units got through: $last"
expect_out "We lost the battle soldiers ! fall back. I repeat FALL BACK !!"
[ -s "$tmp/lost.png" ] || fail "no screenshot"
# The battle stands blurred behind the result box: the map left of it loses its detail.
grep '"name":"fin_blur"' "$tmp/out" | grep -q '"sprite":"~frame' || fail "the result box should have the blurred battle behind it"
if [ -n "${DUSTLINE_PNGSTAT:-}" ]; then
  sharp=$("$DUSTLINE_PNGSTAT" "$tmp/start.png" 20 200 260 360 | cut -d' ' -f3)
  blurred=$("$DUSTLINE_PNGSTAT" "$tmp/lost.png" 20 200 260 360 | cut -d' ' -f3)
  [ $((blurred * 4)) -lt "$sharp" ] || fail "the battle behind the result box is not blurred: $blurred against $sharp"
fi

# With AUTO on, the tenth unit takes the last life and also closes its phase: the mission stays
# lost, and no next phase begins behind the result box.
play '
set-pref tc string set
enter-mission 1 1
wait-scene 3 900
press changeAutoPlay
press startMission
seconds 100
expect-text left 0 LIFES LEFT
expect-text level_display GAME OVER
expect-text fin_b_title MISSION FAIL
expect-text next NEXT : 7 SCOUT UNITS
battle
seconds 10
expect-text level_display GAME OVER
battle
shot '"$tmp"'/lost_auto.png
' || fail "lost mission under auto play"
last=$(grep '^{"advice"' "$tmp/out" | tail -1)
echo "$last" | grep -q '"auto":true' || fail "auto play should be on: $last"
echo "$last" | grep -q '"level":3' || fail "no phase after the third should start: $last"
echo "$last" | grep -q '"ongoing":false' || fail "no phase should run: $last"
echo "$last" | grep -q '"continuing":false' || fail "no phase should run: $last"
echo "$last" | grep -q '"enemies":0' || fail "no new units should stand at the entrance: $last"
