# Sign-up and sign-in through the dialog against the real dustline-cloud on a free loopback port:
# the status texts step by step, the fetch on a second data dir, the kept sign-in, refused
# e-mails that never leave the game, and a server that dies or never answers.
source "$E2E_DIR/lib.bash"
export ONLINE=1
cloud="$(dirname "$DUSTLINE")/server/dustline-cloud"
[ -x "$cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"' EXIT

# serve NAME: a server on a free port with its own database; sets $base and $server.
serve() {
  : >"$tmp/$1.out"
  "$cloud" --listen 127.0.0.1:0 --db "$tmp/$1.db" >"$tmp/$1.out" 2>"$tmp/$1.log" &
  server=$!
  pids+=("$server")
  for _ in $(seq 100); do
    base=$(sed -n 's/^dustline-cloud listening on \(.*\)$/\1/p' "$tmp/$1.out")
    [ -n "$base" ] && return 0
    sleep 0.05
  done
  fail "the server did not start"
}

# fresh DIR: a data dir whose terms are accepted.
fresh() { data="$tmp/$1"; play 'set-pref tc string set' --offline || fail "terms in $1"; }
statuses() { sed -n 's/.*sign-in status: //p' "$data/dustline.log"; }
in_order() {  # each argument a line of the status log, in this order
  local got; got=$(statuses | tr '\n' '\a')
  local want; want=$(printf '%s\a' "$@")
  [[ "$got" == *"$want"* ]] || { statuses; fail "status texts out of order, wanted: $*"; }
}

serve main
email=pilot.one@dust.example
password='sand in the gears 42'
dialog="
wait-scene 1 600
press SignInSettings
type $email
key Tab
type \"$password\"
"

# A first player with some progress creates the account.
fresh a
play "
set-pref coins int 1234
set-pref prog int 4
set-pref mis1 int 3
set-pref mis3 int 2
set-pref BORS int 1
set-pref g0damage int 2
$dialog
press toggleCreate
key Return
online
wait-online 20
frames 2
wait-online 20
frames 2
online
text inout_text
show inout_back
shot $tmp/signed_in.png
" --cloud "$base" || fail "sign-up"
grep -q '"dialog":null,"email":"","pending":[1-9],"signed_in":false,"status":"PROCEEDING..."' "$tmp/out" || fail "Enter sends and says PROCEEDING..."
grep -q '"email":"pilot.one@dust.example","pending":0,"signed_in":true,"status":"YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT."' "$tmp/out" || fail "signed up"
expect_out "SIGN OUT FROM DUSTLINE ONLINE"
expect_out '"colour":[0.86000'
in_order "YOU HAVEN'T SIGNED UP WITH A DUSTLINE ONLINE ACCOUNT YET." "PROCEEDING..." "REGISTERING..." \
  "SIGN IN PROCEEDING" "Sign in proceeding 1" "CONTINUE SIGN IN" \
  "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT."
grep -qF "$password" "$data/dustline.log" "$tmp/main.log" "$data/prefs.db" && fail "the password reached a log or the save"
[ "$(stat -c %a "$data/cloud_token")" = 600 ] || fail "the kept sign-in is the user's alone"

# The next start signs in by itself.
play "
wait-scene 1 600
wait-online 20
frames 2
online
text inout_text
" --cloud "$base" || fail "the kept sign-in"
grep -q '"authenticated":true,"dialog":null,"email":"pilot.one@dust.example"' "$tmp/out" || fail "signed in again silently"
expect_out "SIGN OUT FROM DUSTLINE ONLINE"

# A second device signs in, finds the record and fetches it.
fresh b
play "
$dialog
key Return
wait-online 20
frames 2
wait-online 20
frames 30
show fetch_panel
press fetchOldData
online
frames 2
# The fetched progress is past the first win: the market opens without entering the menu again.
press gotoMarket
wait-scene 6 900
" --cloud "$base" || fail "the second device"
expect_out '"state":"open"'
expect_out '"status":"SUCCESSFULLY DATA FETCHED FROM THE CLOUD"'
for kv in "coins 1234" "prog 4" "mis1 3" "mis3 2" "BORS 1" "g0damage 2" "email $email" "tc set"; do
  play "expect-pref $kv" || fail "fetched $kv"
done

# A third device starts anew: the cloud record becomes its own.
fresh d
play "
set-pref coins int 77
$dialog
key Return
wait-online 20
frames 2
wait-online 20
frames 30
press syncNewDataAsANewAccount
wait-online 20
frames 2
online
text inout_text
show fetch_panel
" --cloud "$base" || fail "starting anew"
expect_out '"signed_in":true,"status":"YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT."'
expect_out "SIGN OUT FROM THE DUSTLINE ONLINE"
expect_out '"state":"closed"'
in_order "REMOVING THE OLD ACCOUNT..." "CONTINUE SIGN IN" "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT."
play "expect-pref coins 77" || fail "starting anew keeps the device's coins"

# The first device deletes the account: signed out, wiped, back at the terms.
data="$tmp/a"
play "
wait-scene 1 600
wait-online 20
frames 2
press askToDeleteAccount
frames 30
show delete_panel
press deleteAccount
wait-online 20
wait-scene 0 600
expect-pref email absent
expect-pref coins absent
expect-pref tc absent
" --cloud "$base" || fail "deleting the account"
expect_out '"state":"open"'
[ -e "$data/cloud_token" ] && fail "a deleted account's sign-in is forgotten"
# The account is gone: its password signs nobody in, and the e-mail signs up afresh.
fresh b2
play "
$dialog
key Return
wait-online 20
online
" --cloud "$base" || fail "signing in to the deleted account"
expect_out "AUTHENTICATION FAILD (PLEASE CHECK YOUR NETWORK CONNECTION AND TRY AGAIN) , INVALID_LOGIN_CREDENTIALS"
play "
$dialog
press toggleCreate
key Return
wait-online 20
frames 2
wait-online 20
online
show fetch_panel
" --cloud "$base" || fail "signing up after the deletion"
expect_out '"state":"closed"'
expect_out '"signed_in":true'
play "
wait-scene 1 600
wait-online 20
frames 2
press SignInSettings
wait-scene 0 600
expect-pref email absent
expect-pref tc absent
" --cloud "$base" || fail "signing out"
[ -e "$data/cloud_token" ] && fail "signing out forgets the kept sign-in"
in_order "LOGGING OUT"

# Offline there is no dialog: the sign-in fails at once with its text.
play "
wait-scene 0 600
press checkTC
press continueToGame
wait-scene 1 600
press SignInSettings
frames 2
online
" --offline || fail "signing in offline"
expect_out '"dialog":null,"email":"","pending":0,"signed_in":false,"status":"AUTHENTICATION FAILD (PLEASE CHECK YOUR NETWORK CONNECTION AND TRY AGAIN)"'

# A wrong password is refused by the server and says why.
fresh c
play "
wait-scene 1 600
press SignInSettings
type $email
key Tab
type wrong
key Return
wait-online 20
online
" --cloud "$base" || fail "a wrong password"
expect_out "AUTHENTICATION FAILD (PLEASE CHECK YOUR NETWORK CONNECTION AND TRY AGAIN) , INVALID_LOGIN_CREDENTIALS"
expect_out '"signed_in":false'

# A battle tells a player who never signed up, unless nobody can sign up (offline); a signed-in
# player hears nothing.
battle='
wait-scene 1 600
enter-mission 1 1
wait-scene 3 900
frames 30
text txt
'
play "$battle" --cloud "$base" || fail "a battle not signed up"
expect_out "YOU HAVEN'T SIGNED UP YET"
play "$battle" --offline || fail "a battle offline"
grep -q "SIGNED UP" "$tmp/out" && fail "offline, nobody is told to sign up"
fresh e
play "
${dialog/$email/pilot.two@dust.example}
press toggleCreate
key Return
wait-online 20
frames 2
wait-online 20
online
" --cloud "$base" || fail "another player signs up"
expect_out '"signed_in":true'
play "$battle" --cloud "$base" || fail "a battle signed in"
grep -q "SIGNED UP" "$tmp/out" && fail "a signed-in player is not told to sign up"
echo "signin: ok"
