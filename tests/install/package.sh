# `cpack -G DEB` makes a package that holds the game, its assets, the menu entry, the icons and the
# cloud server, depends on what they load, and plays once unpacked.
source "$(dirname "$0")/lib.bash"

(cd "$tmp" && "$CPACK" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$tmp/pack") >"$tmp/out" 2>"$tmp/err" ||
  fail "cpack"
debs=("$tmp"/pack/dustline_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "one dustline_*.deb expected"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/files"
for f in ./usr/bin/dustline ./usr/share/dustline/settings.json ./usr/share/dustline/scenes/0-login.json \
  ./usr/share/dustline/sprites/ui.json ./usr/share/applications/dustline.desktop \
  ./usr/share/icons/hicolor/16x16/apps/dustline.png ./usr/share/icons/hicolor/256x256/apps/dustline.png; do
  grep -qxF "$f" "$tmp/files" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
if [ "${CLOUD_BUILT:-0}" = 1 ]; then
  for f in ./usr/bin/dustline-cloud ./usr/share/dustline-cloud/games.json; do
    grep -qxF "$f" "$tmp/files" || fail "the package lacks $f"
  done
  grep -qF libsodium <<<"$depends" || fail "Depends lacks libsodium: $depends"
fi
! grep -q '[.]md$' "$tmp/files" || fail "notes for developers do not belong in the package"

for d in libsdl2-2.0-0 libsdl2-mixer libsdl2-ttf libsdl2-image libsqlite3 fonts-dejavu-core; do
  grep -qF "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section games"

dpkg-deb -x "$deb" "$tmp/root"
use_game "$tmp/root/usr/bin/dustline"
play_login || fail "the unpacked game plays"
expect_opened https://dustline.example/privacy
if [ "${CLOUD_BUILT:-0}" = 1 ]; then
  cloud_starts "$tmp/root/usr/bin/dustline-cloud" || fail "the unpacked cloud server starts"
fi
