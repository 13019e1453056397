# A misspelt included part: named once as the game starts, and a player who walks into the scene
# that needs it is brought back to the menu instead of being left on the loading bar.
source "$E2E_DIR/lib.bash"
assets="$tmp/assets"
cp -r "$E2E_DIR/../../assets" "$assets"
sed -i 's#"include": "parts/battle_hud.json"#"include": "parts/battle_hub.json"#' "$assets/scenes/3-act1.json"

DUSTLINE_ASSETS="$assets" play '
set-pref tc string set
enter-mission 1 1
seconds 3
scene
' || fail "the game should go on"
[ "$(tail -n 1 "$tmp/out")" = 1 ] || fail "the player should be back at the menu (scene 1)"

start=$(grep -c 'broken link: scene 3-act1.json includes the missing part "parts/battle_hub.json"' "$tmp/err" || true)
[ "$start" = 1 ] || fail "the start should name the missing part once"
grep -q 'broken link: scene file .*3-act1.json: cannot read .*parts/battle_hub.json' "$tmp/err" ||
  fail "the failed load should name the part it could not read"
