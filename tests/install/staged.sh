# `cmake --install` into a temporary prefix: the menu entry, its icons, a game that plays from there
# on its own assets and never reaches back into the source tree, and the cloud server beside it.
source "$(dirname "$0")/lib.bash"

prefix="$tmp/prefix"
"$CMAKE" --install "$BUILD_DIR" --prefix "$prefix" >"$tmp/out" 2>"$tmp/err" || fail "cmake --install"
share="$prefix/share"

entry="$share/applications/dustline.desktop"
for line in 'Type=Application' 'Exec=dustline' 'Icon=dustline' 'Categories=Game;StrategyGame;'; do
  grep -qxF "$line" "$entry" || fail "menu entry lacks $line"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/dustline.png"
  read -r dim colours < <("$DUSTLINE_PNGSTAT" "$icon") || fail "no ${size}px icon"
  [ "$dim" = "${size}x${size}" ] || fail "the ${size}px icon is $dim"
  [ "$colours" -gt 20 ] || fail "the ${size}px icon has only $colours colours"
done

# A staged setting that the source tree does not have shows which assets the game reads.
sed -i 's#"privacy_policy_url": "[^"]*"#"privacy_policy_url": "https://staged.example/privacy"#' \
  "$share/dustline/settings.json"
use_game "$prefix/bin/dustline"
play_login || fail "the staged game plays"
expect_opened https://staged.example/privacy

# Without its assets the staged game says where it looked and stops, rather than use the sources.
mv "$share/dustline" "$tmp/moved"
status=0
play_login || status=$?
[ "$status" -eq 1 ] || fail "without assets the game should exit 1, not $status"
grep -qF "cannot find the game's assets" "$tmp/err" || fail "no word on the missing assets"
grep -qF "$share/dustline" "$tmp/err" || fail "the message should name the installed place"

# DUSTLINE_ASSETS still points anywhere.
DUSTLINE_ASSETS="$tmp/moved" play_login || fail "DUSTLINE_ASSETS"
expect_opened https://staged.example/privacy

# The cloud server, where the build has one, reads the games installed beside it.
if [ "${CLOUD_BUILT:-0}" = 1 ]; then
  cloud_starts "$prefix/bin/dustline-cloud" || fail "the staged cloud server starts"
  echo '{' >"$share/dustline-cloud/games.json"
  ! cloud_starts "$prefix/bin/dustline-cloud" || fail "the staged cloud server read other games"
fi
