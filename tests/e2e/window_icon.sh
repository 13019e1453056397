# The window shows the game's logo as its icon, drawn at start from the sprite, so the program in
# the build folder has it too.
source "$E2E_DIR/lib.bash"
command -v xprop >/dev/null || fail "xprop (x11-utils) is not installed"
printf 'expect-scene 0\nframes 600\nquit\n' >"$tmp/script"
cat >"$tmp/look.sh" <<'LOOK'
"$@" &
game=$!
for _ in $(seq 100); do
  icon=$(xprop -name Dustline -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2>/dev/null || true)
  [[ $icon == *"=64, 64,"* ]] && break
  sleep 0.05
done
printf '%s\n' "$icon"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
LOOK
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash "$tmp/look.sh" \
  "$DUSTLINE" --windowed --offline --data-dir "$data" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" || true
grep -q '_NET_WM_ICON(CARDINAL)=64, 64,' "$tmp/out" || fail "the window has no 64x64 icon"
# Not a blank square: the logo's pixels (ARGB words) differ.
[ "$(tr ',' '\n' <"$tmp/out" | sed 1,2d | sort -u | wc -l)" -gt 50 ] || fail "the icon is blank"
