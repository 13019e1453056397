# The message strips of the upgrade screen and the market, at every UI size: each refusal shows
# clear of the advertisement banner at the bottom, and the coin panel's hint names our service.
source "$E2E_DIR/lib.bash"

# clear_of_banner: the strip's lowest edge (its 46 px about its centre, the most its zoom can take
# it down) stays above the banner's top edge (60 px about its centre).
clear_of_banner() {
  python3 - "$tmp/out" <<'PY' || fail "the strip meets the banner"
import json, sys
shown = {}
for line in open(sys.argv[1]):
    if line.startswith("{"):
        o = json.loads(line)
        shown.setdefault(o["name"], []).append(o)
banner = shown["ad_strip"][0]["position"][1] + 30
for strip in shown["a_msg"]:
    low = strip["position"][1] - 23 * strip["zoom"][1]
    assert strip["animator"]["bool"], "the strip should show"
    assert low > banner, f"strip down to {low}, banner up to {banner}"
PY
}

for size in 100 125 150; do
  rm -rf "$data"
  play "
set-pref tc string set
set-pref prog int 2
set-pref tut_-1 int 1
set-pref tut_-2 int 1
set-pref ui_scale int $size" || fail "setting up the save"
  play '
wait-scene 1 600
frames 60
press gotoUpgrades
wait-scene 5 900
frames 80
press openClosePanel
expect-text msg Sign up with DUSTLINE ONLINE to save data in cloud
show a_msg
press up 1
expect-text msg Not enough coins to purchase this item
show a_msg
show ad_strip
press gotoHome
wait-scene 4 60
frames 90
press gotoMarket
wait-scene 6 900
frames 80
press unlockItem
expect-text msg You have already purchased this item
show a_msg
show ad_strip
' || fail "refusals at $size %"
  clear_of_banner
done
