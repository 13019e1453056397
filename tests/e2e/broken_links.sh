# Names in the data that lead nowhere, as a release build meets them: each is one warning on
# standard error, said once however often it is met, and the battle goes on.
source "$E2E_DIR/lib.bash"
assets="$tmp/assets"
cp -r "$E2E_DIR/../../assets" "$assets"
parts="$assets/scenes/parts"
sed -i 's/"sname": "initE3"/"sname": "initE3x"/' "$parts/enemies.json"  # the unit of mission 9's first phase
sed -i '0,/"vlu": 100/s//"vlue": 100/' "$parts/guns.json"                # the first gun, TALOS
sed -i 's/"op": "onoffMusic"/"op": "onofMusic"/' "$parts/battle_hud.json"

DUSTLINE_ASSETS="$assets" play '
set-pref tc string set
enter-mission 1 9
wait-scene 3 900
press startMission
seconds 30
press onofMusic
press onofMusic
battle
' || fail "the battle should go on"
expect_out '"ongoing":true'
expect_out '"life":10'

want='dustline: broken link: scene 3-act1: Gun has no field "vlue" on Templates/gun_talos
dustline: broken link: scene 3-act1: no behaviour of the scene runs "onofMusic" (Button) on Canvas/items[11]_btn
dustline: broken link: scene 3-act1: no behaviour of the scene runs "initE3x" (Enemy.sname) on Templates/JEEP
dustline: broken link: MissionController has no spawner initE3x
dustline: broken link: no behaviour in scene 3 runs operation onofMusic'
[ "$(cat "$tmp/err")" = "$want" ] || fail "standard error should hold each broken link once"
