# Misspelt names in the tables read at start: each is one warning on standard error as the game
# starts, and so is the read of the setting the typo took away; the game goes on.
source "$E2E_DIR/lib.bash"
assets="$tmp/assets"
cp -r "$E2E_DIR/../../assets" "$assets"
sed -i 's/"ads_clip_seconds"/"ads_clip_secnds"/' "$assets/settings.json"
sed -i '0,/"INITIAL GP"/s//"INITAL GP"/' "$assets/catalogue.json"

DUSTLINE_ASSETS="$assets" play '
seconds 2
' || fail "the game should go on"

want='dustline: broken link: settings.json has unknown key "ads_clip_secnds"
dustline: broken link: catalogue feature "INITAL GP" where "INITIAL GP" belongs
dustline: broken link: settings.json lacks "ads_clip_seconds"'
[ "$(grep 'broken link' "$tmp/err")" = "$want" ] || fail "standard error should name each misspelt key once"
