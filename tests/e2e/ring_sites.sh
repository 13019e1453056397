# Every one of the sixteen sites of both maps, played by taps with the coin panel open by itself
# (mission 3 and mission 13): each bare site is bought, a TALOS built on every site, and each gun
# sold again by a tap on the centre of its ring's sell option. No tap may land on the HUD, the
# panels or the coin exchange instead. The GP for it all comes from the largest starting GP a save
# can hold and two of the exchange's largest buys.
source "$E2E_DIR/lib.bash"

bare="104 107 111 112 113 114 115 116"
for map in "1 3 3" "2 1 7"; do
  read -r act slot scene <<<"$map"
  script="set-pref tc string set
set-pref tut_3 int 1
set-pref tut_13 int 1
set-pref intgp int 6000
set-pref \"GUN PAD\" int 1
set-pref coins int 21000
enter-mission $act $slot
wait-scene $scene 900
frames 30
press addCoin 4
frames 300
press addCoin 4
frames 300
press chooseSpec 1"
  for n in $bare; do script+=$'\n'"tap \"Tile ($n)\""; done
  script+=$'\npress chooseGun TALOS'
  for n in $(seq 101 116); do script+=$'\n'"tap \"Tile ($n)\""; done
  # Picking the pad twice drops the gun and ends pad placement, so a tap on a gun opens its ring.
  script+=$'\npress chooseSpec 1\npress chooseSpec 1\nbattle'
  for n in $(seq 101 116); do script+=$'\n'"tap \"Tile ($n)\""$'\nframes 20\ntap op1\nframes 2\nbattle'; done
  play "$script" || fail "map of act $act"
  guns=$(grep -o '"guns":[0-9]*' "$tmp/out" | cut -d: -f2 | tr '\n' ' ')
  [ "$guns" = "16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0 " ] || fail "act $act: guns after each sell: $guns"
  last=$(grep '^{"advice"' "$tmp/out" | tail -1)
  echo "$last" | grep -q '"coins":9000' || fail "act $act: a tap reached the coin exchange: $last"
  echo "$last" | grep -q '"gp":2200' || fail "act $act: 8 pads, 16 guns and 16 sells leave 2200 GP: $last"
done
