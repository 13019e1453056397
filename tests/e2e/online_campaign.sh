# A new player signs up on the account panel, wins mission 1 twice with the built-in player, buys a
# TALOS upgrade with the earnings, and a second device signs in to the same account and fetches
# exactly that: coins, progress, stars and the upgrade, over the real cloud server on loopback.
source "$E2E_DIR/lib.bash"
export ONLINE=1
start_cloud

signin="
wait-scene 1 900
frames 40
press SignInSettings
type dune.rider@dust.example
key Tab
type \"hold the line 7\"
"
taps=''
for i in $(seq 1 5); do taps+=$'tap tut_panel\nseconds 2\n'; done

play "
expect-scene 0
press checkTC
press continueToGame
$signin
press toggleCreate
key Return
wait-online 20
frames 2
wait-online 20
online
tap missions
wait-scene 2 30
frames 40
tap miss_1
wait-scene 3 900
seconds 900
expect-text fin_b_title MISSION COMPLETE
press restart false
wait-scene 3 30
seconds 900
expect-pref coins 660
press gotoHome
wait-scene 2 30
seconds 3
press closeAd
frames 2
press gotoHome
wait-scene 4 30
frames 30
press gotoUpgrades
wait-scene 5 900
seconds 1
$taps
press up 0
expect-pref g0damage 0
expect-pref coins 60
wait-online 20
" --cloud "$base" --bot basic || fail "the first device"
grep -q '"signed_in":true' "$tmp/out" || fail "signed up"

data="$tmp/second"
play 'set-pref tc string set' --offline || fail "terms on the second device"
play "
$signin
key Return
wait-online 20
frames 2
wait-online 20
frames 30
press fetchOldData
wait-online 20
online
" --cloud "$base" || fail "the second device"
expect_out '"status":"SUCCESSFULLY DATA FETCHED FROM THE CLOUD"'
for kv in "coins 60" "prog 2" "mis1 3" "g0damage 0" "g0speed absent" "BORS absent" "email dune.rider@dust.example"; do
  play "expect-pref $kv" --offline || fail "fetched $kv"
done
echo "online campaign: ok"
