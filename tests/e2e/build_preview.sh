# While a gun is picked, a press held on a free pad shows that gun's range circle there, at the
# range the gun will have when built (the player's range level included), with its price; letting
# go builds, sliding off first cancels. A mouse that hovers shows the same, pressing nothing. A
# pad for sale, with the pad picked, previews its outline and price; the booster picked, a built
# gun previews its range and the booster's price for it. Tile (106) is at (630, 420),
# Tile (105) at (630, 260), the bare site Tile (104) at (110, 450).
source "$E2E_DIR/lib.bash"

play '
set-pref tc string set
set-pref tut_1 int 1
set-pref "GUN PAD" int 1
set-pref BOOSTER int 1
set-pref g0range int 2
set-pref intgp int 1500
enter-mission 1 1
wait-scene 3 900
press chooseGun TALOS
pointer-down 630 420
frames 2
show build_preview
show preview_range
show preview_pad
show preview_price
pointer-move 900 420
frames 2
show build_preview
pointer-up 900 420
battle
pointer-down 630 420
frames 2
pointer-up 630 420
frames 2
show build_preview
battle
tap "Tile (106)"
frames 20
show range_circle
tap "Tile (106)"
pointer-move 630 260
frames 2
show build_preview
press chooseSpec 1
frames 2
pointer-move 110 450
frames 2
show build_preview
show preview_range
show preview_pad
show preview_price
pointer-down 110 450
pointer-up 110 450
frames 2
show build_preview
battle
press chooseSpec 2
frames 2
pointer-move 630 420
frames 2
show build_preview
show preview_price
' || fail "preview run"
field() { grep '"name":"'"$1"'"' "$tmp/out" | sed -n "$2p" | python3 -c "import json,sys; j=json.loads(sys.stdin.read()); print(j$3)"; }
[ "$(field build_preview 1 '["position"]')" = "[-0.10000000149011612, -0.6000000238418579]" ] ||
  fail "the preview should stand on the held pad: $(field build_preview 1 '["position"]')"
[ "$(field preview_price 1 '["text"]')" = "100 GP" ] || fail "TALOS's price: $(field preview_price 1 '["text"]')"
[ "$(field preview_range 1 '["active"]')" = True ] && [ "$(field preview_pad 1 '["active"]')" = False ] ||
  fail "a gun previews its range, not a pad"
range=$(field preview_range 1 '["scale"][0]')
[ "$(field build_preview 2 '["position"]')" = "[-20.0, -20.0]" ] || fail "sliding off should hide the preview"
gp=$(grep -o '"gp":[0-9]*,' "$tmp/out" | tr '\n' ' ')
[ "$gp" = '"gp":1500, "gp":1400, "gp":400, ' ] || fail "slid off builds nothing, let go builds, a pad costs 1000: $gp"
[ "$(field build_preview 3 '["position"]')" = "[-20.0, -20.0]" ] || fail "a pad with a gun previews nothing"
[ "$(field range_circle 1 '["scale"][0]')" = "$range" ] ||
  fail "the preview's range $range should be the built gun's $(field range_circle 1 '["scale"][0]')"
python3 -c "import sys; sys.exit(0 if float('$range') > 3 else 1)" || fail "the range level should widen TALOS's 3: $range"
[ "$(field build_preview 4 '["position"]')" = "[-0.10000000149011612, 1.0]" ] || fail "a hover should preview"
[ "$(field build_preview 5 '["position"]')" = "[-5.300000190734863, -0.8999999761581421]" ] ||
  fail "the pad picked, the site for sale previews: $(field build_preview 5 '["position"]')"
[ "$(field preview_range 2 '["active"]')" = False ] && [ "$(field preview_pad 2 '["active"]')" = True ] ||
  fail "a site for sale previews its pad's outline, no range"
[ "$(field preview_price 2 '["text"]')" = "1000 GP" ] || fail "the pad's price: $(field preview_price 2 '["text"]')"
[ "$(field build_preview 7 '["position"]')" = "[-0.10000000149011612, -0.6000000238418579]" ] ||
  fail "the booster picked, the built gun previews: $(field build_preview 7 '["position"]')"
[ "$(field preview_price 3 '["text"]')" = "200 GP" ] || fail "the booster's price for TALOS: $(field preview_price 3 '["text"]')"
