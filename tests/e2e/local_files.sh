# The player's files are the user's alone whatever the umask, older loose ones are tightened once;
# a lock path that is not a plain file keeps the game out; a save another program holds locked at
# start is written once the lock goes, the player told both times.
source "$E2E_DIR/lib.bash"
home="$XDG_DATA_HOME/dustline-cloud"

# Every entry under the folders named: folders 0700, files 0600.
private() {
  local bad
  bad=$(find "$@" \( -type d ! -perm 0700 \) -o \( -type f ! -perm 0600 \) -printf '%m %p\n')
  [ -z "$bad" ] || fail "open to others: $bad"
}

# Under umask 000 with the default cloud server, a sign-up, a log rotation and a kept sign-in.
umask 000
cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
[ -x "$cloud" ] && export ONLINE=1
play 'set-pref tc string set' || fail "the terms"
play '
set-pref coins int 9
wait-scene 1 600
press SignInSettings
type mode.check@dust.example
key Tab
type "grains of sand 7"
press toggleCreate
key Return
wait-online 20
frames 2
wait-online 20
frames 2
' || fail "the first run"
unset ONLINE
head -c 1100000 /dev/zero | tr '\0' x >>"$data/dustline.log"  # the next run's first line rotates it
play 'expect-pref coins 9' || fail "the second run"
[ -e "$data/dustline.log.1" ] || fail "the log did not rotate"
[ -x "$cloud" ] && { [ -e "$data/cloud_token" ] && [ -e "$home/cloud.db" ] || fail "no sign-up: $(cat "$tmp/err")"; }
private "$data" "$XDG_DATA_HOME"
umask 022

# Looser files of an older game are tightened, and the log says so once; what else the folder
# holds is none of the game's business.
chmod 0755 "$data"
chmod 0644 "$data/prefs.db" "$data/dustline.log"
echo mine >"$data/notes.txt"
chmod 0644 "$data/notes.txt"
play 'frames 1' || fail "the loose data dir"
[ "$(stat -c %a "$data/notes.txt")" = 644 ] || fail "a file that is not the game's was changed"
rm "$data/notes.txt"
private "$data"
[ "$(grep -c 'private to the user' "$data/dustline.log")" -eq 1 ] || fail "the tightening is told once"
play 'frames 1' || fail "the tight data dir"
[ "$(grep -c 'private to the user' "$data/dustline.log")" -eq 1 ] || fail "a tight data dir says nothing"

# A lock path that is not a plain file: one line, status 1, and the save untouched.
touch "$tmp/elsewhere"
for kind in directory pipe link dangling-link socket; do
  rm -rf "$data/dustline.lock"
  case $kind in
    directory) mkdir "$data/dustline.lock" ;;
    pipe) mkfifo "$data/dustline.lock" ;;
    link) ln -s "$tmp/elsewhere" "$data/dustline.lock" ;;
    dangling-link) ln -s "$tmp/gone" "$data/dustline.lock" ;;
    socket) python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$data/dustline.lock" ;;
  esac
  status=0
  timeout 30 bash -c "$(declare -f play); tmp=$tmp data=$data DUSTLINE=$DUSTLINE play 'set-pref coins int 1'" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$kind: the game should exit 1, not $status"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "dustline.lock is .*not a plain file" "$tmp/err" ||
    fail "$kind: one line should say why: $(cat "$tmp/err")"
done
rm -rf "$data/dustline.lock"
play 'expect-pref coins 9' || fail "the refused games changed the save"

# Another program holds the save locked as the game starts; the game plays on and writes later.
mkfifo "$tmp/script" "$tmp/release"
python3 - "$data/prefs.db" "$tmp/release" <<'PY' &
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
open(sys.argv[2]).read()  # until the test says so
db.execute("ROLLBACK")
PY
holder=$!
sleep 0.5
"$DUSTLINE" --headless --offline --data-dir "$data" --script "$tmp/script" >"$tmp/out" 2>"$tmp/err" &
game=$!
exec 3>"$tmp/script"
echo 'frames 2
set-pref coins int 4242
set-pref mis2 int 3
frames 2
text save_notice_txt
seconds 5
expect-pref coins 4242' >&3
for _ in $(seq 200); do grep -q 'Your save is in use' "$tmp/out" && break; sleep 0.05; done
grep -q 'in use by another program' "$data/dustline.log" || fail "the lock is not in the log"
coins_on_disk() { python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select value from prefs where key=?", (sys.argv[2],)).fetchone()[0])' "$data/prefs.db" "$1"; }
[ "$(coins_on_disk coins)" = 9 ] || fail "nothing can reach the file while it is locked"
echo go >"$tmp/release"
wait $holder
echo 'seconds 5
text save_notice_txt
expect-pref coins 4242' >&3
for _ in $(seq 200); do grep -q 'is free again' "$data/dustline.log" && break; sleep 0.05; done
grep -q 'is free again' "$data/dustline.log" || fail "the save was not tried again: $(tail -3 "$data/dustline.log")"
[ "$(coins_on_disk coins)" = 4242 ] && [ "$(coins_on_disk mis2)" = 3 ] ||
  fail "the changes made meanwhile did not reach the file"
echo 'set-pref prog int 3' >&3
exec 3>&-
wait $game || fail "the game should end well: $(cat "$tmp/out")"
grep -q 'Your save is free again' "$tmp/out" || fail "the player is told the save works again: $(cat "$tmp/out")"
play 'expect-pref prog 3
expect-pref coins 4242' || fail "the save goes on being written"
exit 0
