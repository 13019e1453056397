# --frame-times writes a line for every frame: its number, the scene it ends in, and the
# milliseconds of its tick and its drawing; a file that cannot be written is refused up front.
source "$E2E_DIR/lib.bash"
times="$tmp/frames.tsv"

play 'set-pref tc string set' || fail "terms accepted"
play $'wait-scene 1 600\nframes 20' --frame-times "$times" || fail "to the menu, timing the frames"
[ "$(head -1 "$times")" = $'frame\tscene\ttick_ms\tdraw_ms' ] || fail "header: $(head -1 "$times")"
rows=$(($(wc -l <"$times") - 1))
[ "$rows" -gt 40 ] || fail "only $rows frames timed"
awk -F'\t' 'NR > 1 && (NF != 4 || $1 != NR - 1 || $3 !~ /^[0-9]+\.[0-9]+$/ || $4 !~ /^[0-9]+\.[0-9]+$/) { bad = 1 }
  END { exit bad }' "$times" || fail "a row that is not frame, scene, tick and draw: $(sed -n 2,4p "$times")"
# A returning player's first frame already ends in the loading scene, then the menu follows.
cut -f2 "$times" | tail -n +2 | uniq | tr '\n' ' ' | grep -qx '10 1 ' || fail "scenes: $(cut -f2 "$times" | uniq | tr '\n' ' ')"

status=0
play 'frames 1' --frame-times "$tmp" || status=$?
[ "$status" -eq 2 ] || fail "a folder as the file should exit 2, not $status"
grep -q "cannot write frame times" "$tmp/err" || fail "no reason given: $(cat "$tmp/err")"
echo "frame_times: ok"
