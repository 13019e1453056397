# One account on two devices over the real dustline-cloud: A deletes it, and B hears so at its next
# request (signed out, its own save kept, the status says why); the e-mail then signs up afresh
# from A, and B signs in to the new account.
source "$E2E_DIR/lib.bash"
export ONLINE=1
start_cloud

email=twin.dunes@dust.example
deleted="YOUR DUSTLINE ONLINE ACCOUNT WAS DELETED. SIGN IN AGAIN TO SAVE IN THE CLOUD."
dialog="
wait-scene 1 600
press SignInSettings
type $email
key Tab
type \"two devices 9\"
"
settle='
wait-online 20
frames 2
wait-online 20
frames 30
'
device() { data="$tmp/$1"; }
statuses() { sed -n 's/.*sign-in status: //p' "$data/dustline.log"; }

device a
play 'set-pref tc string set' --offline || fail "terms on A"
play "
set-pref coins int 1234
$dialog
press toggleCreate
key Return
$settle
online
" --cloud "$base" || fail "A signs up"
expect_out '"signed_in":true'

device b
play 'set-pref tc string set' --offline || fail "terms on B"
play "
$dialog
key Return
$settle
press fetchOldData
online
" --cloud "$base" || fail "B signs in"
expect_out '"status":"SUCCESSFULLY DATA FETCHED FROM THE CLOUD"'
# B plays on by itself for a while: its save moves away from the cloud's.
play 'set-pref coins int 999' --offline || fail "B's own coins"

device a
# The delete panel's button lies below the picture until the panel opens: no player can reach it,
# so neither can a script, and the account stays.
status=0
play "
wait-scene 1 600
$settle
press deleteAccount
wait-online 20
" --cloud "$base" || status=$?
[ "$status" -eq 1 ] || fail "a press on the closed delete panel gave status $status"
expect_out "FAIL 9: control bound to deleteAccount: delete_panel_yes is outside the picture"
grep -q "account deleted uid=" "$tmp/cloud.log" && fail "the closed panel's button deleted the account"
play "
wait-scene 1 600
$settle
press askToDeleteAccount
frames 30
press deleteAccount
wait-online 20
wait-scene 0 600
expect-pref email absent
expect-pref coins absent
" --cloud "$base" || fail "A deletes the account"
[ -e "$data/cloud_token" ] && fail "A's sign-in is forgotten"
grep -q "account deleted uid=" "$tmp/cloud.log" || fail "the server logs the deletion by uid"
grep -q "$email" "$tmp/cloud.log" && fail "the server logged an e-mail"

device b
play "
wait-scene 1 600
$settle
online
text inout_text
expect-pref coins 999
" --cloud "$base" || fail "B's next start"
expect_out "\"email\":\"\",\"pending\":0,\"signed_in\":false,\"status\":\"$deleted\""
expect_out "SIGNED UP WITH DUSTLINE ONLINE"
[ -e "$data/cloud_token" ] && fail "B's sign-in is forgotten"
statuses | grep -qxF "$deleted" || fail "the status reaches the log"

device a
play "
wait-scene 0 600
press checkTC
press continueToGame
set-pref coins int 55
$dialog
press toggleCreate
key Return
$settle
online
" --cloud "$base" || fail "the e-mail signs up again from A"
expect_out '"email":"twin.dunes@dust.example","pending":0,"signed_in":true,"status":"YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT."'

device b
: >"$data/dustline.log"
play "
$dialog
key Return
$settle
show fetch_panel
press fetchOldData
online
expect-pref coins 55
" --cloud "$base" || fail "B signs in to the new account"
expect_out '"state":"open"'
expect_out '"email":"twin.dunes@dust.example","pending":0,"signed_in":true,"status":"SUCCESSFULLY DATA FETCHED FROM THE CLOUD"'
statuses | grep -q "FAIL" && { statuses; fail "B's sign-in went through without a failure"; }
# With the server gone, deleting still signs out and wipes the device: B opens the panel while
# signed in, the server stops, and only then is DELETE pressed. The script comes through a pipe so
# that the server can stop between its lines.
mkfifo "$tmp/lines"
"$DUSTLINE" --headless --data-dir "$data" --cloud "$base" --script - <"$tmp/lines" >"$tmp/out" 2>"$tmp/err" &
game=$!
exec 3>"$tmp/lines"
printf '%s\n' "wait-scene 1 600" "$settle" "press askToDeleteAccount" "frames 30" "show delete_panel" >&3
for _ in $(seq 600); do
  grep -q '"name":"delete_panel"' "$tmp/out" && break
  sleep 0.05
done
expect_out '"state":"open"'
kill "$server"
wait "$server" 2>/dev/null || true
printf '%s\n' "press deleteAccount" "wait-online 20" "wait-scene 0 600" "expect-pref email absent" \
  "expect-pref coins absent" quit >&3
exec 3>&-
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "deleting with the server down"
[ -e "$data/cloud_token" ] && fail "B's sign-in is forgotten"
echo "account deletion: ok"
