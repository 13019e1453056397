# The help pages as a player drags them: up and down a page scrolls that page and leaves the pager;
# sideways on the same page turns the pager by one page; both stop at their edges; a tab still
# jumps to its page.
source "$E2E_DIR/lib.bash"

# y of a page's body and x of the row of pages, as `show` prints their positions.
ypos() { grep "\"name\":\"$1\"" "$tmp/out" | sed -n "${2}p" | sed -E 's/.*"position":\[[^,]*,([^]]*)\].*/\1/'; }
xpos() { grep "\"name\":\"$1\"" "$tmp/out" | sed -n "${2}p" | sed -E 's/.*"position":\[([^,]*),.*/\1/'; }
lit() { grep "\"name\":\"tab$1\"" "$tmp/out" | sed -n "${2}p" | grep -q '"colour":\[1.0,1.0,1.0,1.0\]'; }

play 'set-pref tc string set' || fail "terms accepted"
play '
wait-scene 1 600
frames 30
press gotoHelp
wait-scene 9 5
tap tab1
seconds 1
show help_pages
show page_enemies_body
# up the page: it scrolls, the pager stays
drag 640 560 640 360 20
seconds 2
show help_pages
show page_enemies_body
show tab1
# a long flick up stops at the bottom of the page, and a second one finds it there
drag 640 650 640 200 5
seconds 3
show page_enemies_body
drag 640 650 640 200 5
seconds 3
show page_enemies_body
# down past the top stops where the page began
drag 640 200 640 690 5
drag 640 200 640 690 5
seconds 3
show page_enemies_body
# sideways on the same page: one page on, however hard the flick
drag 1000 400 200 420 4
seconds 2
show help_pages
show tab2
show page_enemies_body
# right past the first page and left past the last stay on them
tap tab0
seconds 1
drag 300 400 1100 400 10
seconds 2
show help_pages
tap tab4
seconds 1
drag 1100 400 300 400 10
seconds 2
show help_pages
show tab4
' || fail "help drags"

[ "$(xpos help_pages 1)" = "-1140.0" ] || fail "tab 1 should show the enemies page: $(xpos help_pages 1)"
rest=$(ypos page_enemies_body 1)
[ "$(xpos help_pages 2)" = "-1140.0" ] || fail "a vertical drag moved the pager: $(xpos help_pages 2)"
awk -v a="$rest" -v b="$(ypos page_enemies_body 2)" 'BEGIN { exit !(b - a >= 200) }' \
  || fail "a 200 px drag up should scroll the page at least that far: $rest to $(ypos page_enemies_body 2)"
lit 1 1 || fail "the enemies tab should stay lit while the page scrolls"
bottom=$(ypos page_enemies_body 3)
[ "$bottom" = "$(ypos page_enemies_body 4)" ] || fail "the bottom edge does not hold: $bottom then $(ypos page_enemies_body 4)"
awk -v a="$rest" -v b="$bottom" 'BEGIN { exit !(b - a > 400 && b - a < 700) }' || fail "bottom edge at $bottom from $rest"
[ "$(ypos page_enemies_body 5)" = "$rest" ] || fail "the top edge does not hold: $(ypos page_enemies_body 5), began at $rest"
[ "$(xpos help_pages 3)" = "-2280.0" ] || fail "a sideways drag should turn one page: $(xpos help_pages 3)"
lit 2 1 || fail "the builders tab should light when the pager reaches it"
[ "$(ypos page_enemies_body 6)" = "$rest" ] || fail "the sideways drag scrolled the page: $(ypos page_enemies_body 6)"
[ "$(xpos help_pages 4)" = "0.0" ] || fail "the first page should hold: $(xpos help_pages 4)"
[ "$(xpos help_pages 5)" = "-4560.0" ] || fail "the last page should hold: $(xpos help_pages 5)"
lit 4 1 || fail "the controls tab should stay lit"
