# The sign-in dialog as a player uses it, on the game's own server: typing, paste, Backspace, Tab,
# the password shown as dots, Esc and a right click; and e-mails a record key cannot hold, refused before anything
# is sent.
source "$E2E_DIR/lib.bash"
export ONLINE=1
[ -x "$(dirname "$DUSTLINE")/server/dustline-cloud" ] || { echo "dustline-cloud is not built; nothing to test"; exit 0; }
play 'set-pref tc string set' --offline || fail "terms accepted"

play '
wait-scene 1 600
wait-online 20
press SignInSettings
online
type pilot
clipboard @dust.example
key Paste
type x
key BackSpace
key Tab
type "s3cret pw"
frames 60
online
text password_text
shot '"$tmp"'/dialog.png
key Tab
online
key Escape
online
frames 1
expect-scene 1
press SignInSettings
online
right-click 10 10
online
show quit_box
' || fail "the dialog"
lines() { sed -n "$1p" "$tmp/out"; }
[[ $(lines 1) == *'"dialog":{"create":false,"email":"","focus":"email","name":"'?*'","refusal":""}'* ]] ||
  fail "the dialog opens on the e-mail, a display name offered"
[[ $(lines 2) == *'"email":"pilot@dust.example","focus":"password"'* ]] || fail "typing, paste, Backspace and Tab"
[[ $(lines 3) =~ ^(•){9}\|?$ ]] || fail "the password shows as nine dots, not '$(lines 3)'"
[[ $(lines 4) == *'"focus":"email"'* ]] || fail "Tab goes back to the e-mail"
[[ $(lines 5) == *'"dialog":null'* ]] || fail "Esc closes the dialog"
[[ $(lines 6) == *'"email":"pilot@dust.example","focus":"password"'* ]] || fail "the e-mail stays for the next try"
[[ $(lines 7) == *'"dialog":null'* ]] || fail "a right click closes the dialog"
[[ $(lines 8) == *'"active":false'* ]] || fail "and does not ask to quit"
grep -q "s3cret" "$data/dustline.log" && fail "the password reached the log"

# Each e-mail: typed (quoted, so a tab is a control character) and sent with Enter.
refusals=(
  'a/b@dust.example|AN EMAIL ADDRESS CANNOT HOLD "/"'
  'a#b@dust.example|AN EMAIL ADDRESS CANNOT HOLD "#"'
  'a$b@dust.example|AN EMAIL ADDRESS CANNOT HOLD "$"'
  'a[b@dust.example|AN EMAIL ADDRESS CANNOT HOLD "["'
  'a]b@dust.example|AN EMAIL ADDRESS CANNOT HOLD "]"'
  'a\tb@dust.example|AN EMAIL ADDRESS CANNOT HOLD A CONTROL CHARACTER'
  'LONG@dust.example|THIS EMAIL ADDRESS IS TOO LONG (AT MOST 254 CHARACTERS)'
  '|EMPTY EMAIL ADDRESS'
)
long=$(printf 'a%.0s' $(seq 242))  # and "@dust.example": 255 characters
for r in "${refusals[@]}"; do
  e=${r%%|*} want=${r#*|}
  play "
wait-scene 1 600
wait-online 20
press SignInSettings
type \"${e/LONG/$long}\"
key Tab
type pw
key Return
online
" || fail "refusing '$e'"
  got=$(cat "$tmp/out")
  [[ $got == *'"pending":0,'* ]] || fail "the refused e-mail '$e' went out: $got"
  [[ $got == *"\"refusal\":\"${want//\"/\\\"}\""* ]] || fail "'$e': wanted '$want', got $got"
done
echo "signin dialog: ok"
