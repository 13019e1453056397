# A first start shows the terms; continuing needs the tick; once accepted, the next start goes
# straight on to the menu through the loading scene.
source "$E2E_DIR/lib.bash"

play '
expect-scene 0
show privacy_policy
press continueToGame
frames 1
expect-text stat YOU MUST AGREE TO OUR PRIVACY POLICIES
expect-pref tc absent
expect-scene 0
press checkTC
press checkTC
show PlayGame.tik
press checkTC
show tik
press continueToGame
wait-scene 10 5
wait-scene 1
expect-pref tc set
' || fail "first start"
expect_out '"name":"privacy_policy"'
grep -q '"active":true' <(grep '"name":"privacy_policy"' "$tmp/out") || fail "terms panel not shown on a first start"
sed -n 2p "$tmp/out" | grep -q '"sprite":"untick"' || fail "two taps should leave the box unticked"
sed -n 3p "$tmp/out" | grep -q '"sprite":"tick"' || fail "a third tap should tick the box"

play '
wait-scene 10 2
wait-scene 1 600
expect-pref tc set
' || fail "second start should go to the menu at once"
