# The house advertisements as a player meets them: rewarded clips on the coin panels of the upgrade
# screen and the market (watched to the end, closed early, a load that finds none, a show that
# fails), the banner strip, and the interstitial as a battle is left for the mission pick.
source "$E2E_DIR/lib.bash"

# shown NAME true|false: whether the last `show NAME` said the object is active.
shown() { grep "\"name\":\"$1\"" "$tmp/out" | grep -q "\"active\":$2"; }

# with_settings KEY=JSON...: a copy of the assets whose settings carry those values.
with_settings() {
  local dir="$tmp/assets-$RANDOM"
  cp -r "$E2E_DIR/../../assets" "$dir"
  python3 - "$dir/settings.json" "$@" <<'PY'
import json, sys
path = sys.argv[1]
s = json.load(open(path))
for kv in sys.argv[2:]:
    k, v = kv.split("=", 1)
    s[k] = json.loads(v)
json.dump(s, open(path, "w"), indent=2)
PY
  echo "$dir"
}

setup='
set-pref tc string set
set-pref tut_-1 int 1
set-pref tut_-2 int 1
set-pref tut_1 int 1
set-pref prog int 2
set-pref coins int 100'

# Each screen: its scene and what its status line says after a reward (the market has none).
for row in "5|rewarded" "6|"; do
  IFS='|' read -r scene status <<<"$row"
  rm -rf "$data"
  play "$setup
frames 2" || fail "setting up the save"
  play "
wait-scene $scene 10
frames 2
press openClosePanel
expect-text ava Loading an Ad...
seconds 1.1
show ad_strip
expect-text ava Ready to watch an Ad
expect-text adv 25 C
press addCoinsWithAds
frames 2
expect-text ava Watching an Ad
expect-text ad_countdown Reward in 15 s
seconds 10
expect-text ad_countdown Reward in 5 s
expect-pref coins 100
seconds 5.1
expect-text ad_countdown Reward earned: close the Ad
expect-text ava You have collected 25 coins
expect-pref coins 125
expect-text coins_value \"125 C \"
press closeAd
frames 2
expect-text ava You have collected 25 coins
seconds 1.1
expect-text ava Ready to watch an Ad
${status:+text cons}
" --scene "$scene" || fail "a whole clip on scene $scene"
  shown ad_strip true || fail "scene $scene: the banner should show"
  if [ -n "$status" ]; then tail -n 1 "$tmp/out" | grep -qx "$status" || fail "scene $scene: the status line should say $status"; fi
done

# Closed early, by its X or by the back key: nothing paid, and the next clip loads.
for close in "press closeAd" "key Escape"; do
  rm -rf "$data"
  play "$setup" || fail "setting up the save"
  play "
frames 2
press openClosePanel
seconds 1.1
press addCoinsWithAds
seconds 5
$close
frames 2
list HouseAdView
expect-text ava Please watch the full Ad
expect-pref coins 100
expect-text coins_value \"100 C\"
expect-scene 6
seconds 1.1
expect-text ava Ready to watch an Ad
" --scene 6 || fail "a clip closed early ($close)"
  grep -q ad_full "$tmp/out" && fail "$close should close the clip"
done

# The reward is a real number: 25.9 shows as it comes and pays 25.
rm -rf "$data"
assets=$(with_settings ads_reward_amount=25.9)
play "$setup" || fail "setting up the save"
DUSTLINE_ASSETS="$assets" play '
frames 2
press openClosePanel
seconds 1.1
expect-text adv 25.9 C
press addCoinsWithAds
seconds 15.1
expect-text ava You have collected 25.9 coins
expect-pref coins 125
' --scene 5 || fail "a reward of 25.9"

# No ad to be had: the panel says so and asks again once every while, not every frame.
rm -rf "$data"
assets=$(with_settings ads_fill_failure=true)
play "$setup" || fail "setting up the save"
DUSTLINE_ASSETS="$assets" play '
frames 2
press openClosePanel
seconds 1.1
expect-text ava No ads available right now.
press addCoinsWithAds
expect-text ava No ads available right now.
seconds 24
list HouseAdView
' --scene 6 || fail "no fill"
grep -q ad_banner "$tmp/out" && fail "no banner without an ad"
loads=$(grep -c 'rewarded clip requested' "$data/dustline.log")
# Asked at the start, then 10 s after each refusal, which comes 1 s after each ask: at 0, 11 and 22 s.
[ "$loads" = 3 ] || fail "three loads in 25 s, not $loads"

# A show that fails says so and loads the next one.
rm -rf "$data"
assets=$(with_settings ads_show_failure=true)
play "$setup" || fail "setting up the save"
DUSTLINE_ASSETS="$assets" play '
frames 2
press openClosePanel
seconds 1.1
press addCoinsWithAds
frames 2
expect-text ava Failed to watch the Ad
seconds 1.1
expect-text ava Ready to watch an Ad
expect-pref coins 100
' --scene 6 || fail "a show that fails"

# Leaving a battle for the mission pick shows the loaded interstitial, which closes after 3 s;
# with none loaded the mission pick comes at once, with nothing over it.
leave='
enter-mission 1 1
wait-scene 3 900
seconds 3
key P
frames 30
press gotoHome
wait-scene 2 2'
rm -rf "$data"
play "$setup" || fail "setting up the save"
play "$leave
frames 2
expect-text ad_countdown You can close this Ad in 3 s
show ad_close
key Escape
frames 2
expect-scene 2
expect-text ad_countdown You can close this Ad in 3 s
seconds 3
press closeAd
frames 2
list HouseAdView
press gotoHome
wait-scene 4 30
" || fail "the interstitial"
shown ad_close false || fail "the interstitial should not close before 3 s"
grep -q ad_full "$tmp/out" && fail "the interstitial should be gone once closed"

rm -rf "$data"
assets=$(with_settings ads_fill_failure=true)
play "$setup" || fail "setting up the save"
DUSTLINE_ASSETS="$assets" play "$leave
list HouseAdView
press gotoHome
wait-scene 4 30
" || fail "no interstitial loaded"
grep -q ad_full "$tmp/out" && fail "no advertisement should show without an interstitial"
exit 0
