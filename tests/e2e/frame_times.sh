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
# Headless nothing is drawn until a shot, so there is no first frame to time.
! grep -q first_frame_ms "$times" || fail "a first frame timed with nothing drawn"

# The first drawn frame's time from the start is written once, amid the frame lines, which go on.
play $'frames 1\nshot '"$tmp/a.png"$'\nframes 2\nshot '"$tmp/b.png" --frame-times "$times" || fail "two shots, timing"
[ "$(grep -c first_frame_ms "$times")" -eq 1 ] || fail "not one first frame line: $(cat "$times")"
awk -F'\t' '$1 == "first_frame_ms" && !(NF == 2 && $2 ~ /^[0-9]+\.[0-9]+$/ && $2 > 0 && $2 < 60000) { bad = 1 }
  END { exit bad }' "$times" || fail "first frame line: $(grep first_frame_ms "$times")"
grep -v first_frame_ms "$times" | awk -F'\t' 'NR > 1 && $1 != NR - 1 { bad = 1 } END { exit bad || NR < 4 }' ||
  fail "frames: $(cat "$times")"
[ "$(sed -n 2p "$times" | cut -f1)" = 1 ] || fail "timed before a frame ticked: $(cat "$times")"

status=0
play 'frames 1' --frame-times "$tmp" || status=$?
[ "$status" -eq 2 ] || fail "a folder as the file should exit 2, not $status"
grep -q "cannot write frame times" "$tmp/err" || fail "no reason given: $(cat "$tmp/err")"
echo "frame_times: ok"
