# A player with coins opens the market from the main menu and buys BORS with taps: the gun is
# saved as bought, its price leaves the bank, and a second tap is refused without charging.
source "$E2E_DIR/lib.bash"

play '
set-pref coins int 3000
set-pref prog int 2
set-pref tut_-2 int 1
press checkTC
press continueToGame
wait-scene 1 900
frames 30
tap market
wait-scene 6 900
expect-text coins_value 3000 C
expect-text txts[1] BORS
show stats[1]
press selGun 1
expect-text vlu 2500 C
press unlockItem
expect-text msg Item successfully purchased
expect-pref BORS 1
expect-pref coins 500
expect-text coins_value 500 C
expect-text vlu ALREADY UNLOCKED
show stats[1]
press unlockItem
expect-text msg You have already purchased this item
expect-pref coins 500
press setCategory 2
expect-text vlu 15000 C
press unlockItem
expect-text msg Not enough coins to buy the item
expect-pref ZAT absent
expect-pref coins 500
press gotoHome
wait-scene 4 60
' || fail "buying BORS in the market"
sed -n 1p "$tmp/out" | grep -q '"sprite":"lock"' || fail "BORS should show locked before the purchase"
sed -n 2p "$tmp/out" | grep -q '"sprite":"unlock"' || fail "BORS should show unlocked after the purchase"
echo "market: ok"
