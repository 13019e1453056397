# What stands where the save should be is moved aside and the game saves; a data dir that cannot be
# written at all leaves the game playing, and it says so on screen; a second game on a data dir in
# use says so in one line and exits 1.
source "$E2E_DIR/lib.bash"

saves_after() {  # saves_after WHAT: the game starts past the obstacle, and what it saved is there next time
  timeout 60 bash -c "$(declare -f play); tmp=$tmp data=$data DUSTLINE=$DUSTLINE play 'set-pref coins int 77
expect-pref coins 77'" || fail "$1: the game did not start and save"
  play 'expect-pref coins 77' || fail "$1: the save is not there next time"
  ls "$data" | grep -q '^prefs\.db.*damaged-' || fail "$1: nothing was set aside"
}

for obstacle in directory pipe dangling-link dev-null journal-directory; do
  rm -rf "$data"
  mkdir -p "$data"
  case $obstacle in
    directory) mkdir "$data/prefs.db" ;;
    pipe) mkfifo "$data/prefs.db" ;;
    dangling-link) ln -s "$data/gone" "$data/prefs.db" ;;
    dev-null) ln -s /dev/null "$data/prefs.db" ;;
    journal-directory) mkdir "$data/prefs.db-journal" ;;
  esac
  saves_after "$obstacle"
done

# A data dir below a file cannot be made, even by root.
touch "$tmp/file"
data="$tmp/file/data"
play '
frames 2
expect-text save_notice_txt Your progress cannot be saved here: it lasts until you quit
show save_notice_txt
set-pref coins int 5
expect-pref coins 5
seconds 6
show save_notice_txt
' || fail "playing from memory"
sed -n 1p "$tmp/out" | grep -q '"active":true' || fail "the toast should show: $(cat "$tmp/out")"
sed -n 2p "$tmp/out" | grep -q '"active":false' || fail "the toast should go: $(cat "$tmp/out")"

data="$tmp/data"
rm -rf "$data"
mkfifo "$tmp/hold"
"$DUSTLINE" --headless --offline --data-dir "$data" --script "$tmp/hold" >/dev/null 2>&1 &
first=$!
exec 3>"$tmp/hold"  # the first game waits on its script until this closes
for _ in $(seq 1 100); do [ -e "$data/prefs.db" ] && break; sleep 0.05; done
status=0
play 'quit' || status=$?
exec 3>&-
wait $first || fail "the first game should end well"
[ "$status" -eq 1 ] || fail "the second game should exit 1, not $status"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "another game is using the data directory" "$tmp/err" ||
  fail "the second game should say why in one line: $(cat "$tmp/err")"
play 'expect-pref tc absent' || fail "the data dir is free again after the first game"
