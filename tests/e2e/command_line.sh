# --help names every flag the README's command line section gives, and every built-in player; and
# the README gives every flag --help names.
source "$E2E_DIR/lib.bash"
readme="$E2E_DIR/../../README.md"
"$DUSTLINE" --help >"$tmp/out" 2>"$tmp/err" || fail "--help should exit 0"
section=$(sed -n '/^## Command line/,/^## /p' "$readme")
[ -n "$section" ] || fail "the README has no command line section"
documented=$(grep -o -- '--[a-z][a-z-]*' <<<"$section" | sort -u)
shown=$(grep -o -- '--[a-z][a-z-]*' "$tmp/out" | sort -u)
for flag in $documented; do
  grep -qx -- "$flag" <<<"$shown" || fail "--help lacks $flag"
done
for flag in $shown; do
  grep -qx -- "$flag" <<<"$documented" || fail "the README's command line section lacks $flag"
done
for player in basic strong weak; do
  grep -q -- "--bot NAME .*\b$player\b" "$tmp/out" || fail "--help lacks the player $player"
done
"$DUSTLINE" --bot nobody --headless 2>"$tmp/err" && fail "an unknown player should be refused"
grep -q 'known: basic, strong, weak' "$tmp/err" || fail "the refusal should name the players"
