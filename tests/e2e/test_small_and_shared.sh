#!/usr/bin/env bash
# Directories a small team keeps, and shares: a 5-line and a 62-line directory are browsed; End
# then Home in a 100,000-line one leaves " 23 " and blank cells on row 24; a share that its
# reader may not write is browsed from an import of its own, twice at once, with nothing made in
# it; a missing text ends with status 1.
source "$(dirname "$0")/lib.sh"

# lines N FILE: a directory of N lines, an entry every 8 lines, CR LF ended.
lines() {
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "%s %d\r\n", (i % 8 == 1 ? "NAME: person" : "line"), i }' >"$2"
}

start_shell
for n in 5 62; do
  d=$WORK/team$n
  mkdir "$d"
  lines "$n" "$d/RAVELO-D.TXT"
  run_line "cd '$d'; '$RAVELO_BIN' --quick"
  wait_for '\[Esc\] EXIT' 10
  row 1 | grep -Eq '^NAME: person 1( |$)' || fail "$n lines: row 1 is '$(row 1)'"
  keys End
  if [ "$n" -lt 23 ]; then
    wait_counter 23
    row 5 | grep -Eq '^line 5( |$)' || fail "$n lines: row 5 is '$(row 5)'"
    [ -z "$(row 6 | tr -d ' ')" ] || fail "$n lines: row 6 is '$(row 6)'"
  else
    wait_counter "$n"
    row 23 | grep -Eq "^line $n( |\$)" || fail "$n lines: row 23 is '$(row 23)'"
  fi
  keys Escape
  wait_for '^rc=0$' 10
  echo "$n lines: browsed"
done

# The counter after End in a long directory, then Home: the number and blank cells to the menu.
big=$WORK/big
mkdir "$big"
lines 100000 "$big/RAVELO-D.TXT"
run_line "cd '$big'; '$RAVELO_BIN' --quick"
wait_for '\[Esc\] EXIT' 20
press End 100000
row 24 | grep -q '^ 100000   \[F1\]' || fail "after End: '$(row 24)'"
press Home 23
row 24 | grep -q '^ 23       \[F1\] HELP' || fail "after Home: '$(row 24)'"
# The cells after the number are in the view's colours, not what the longer number left.
screen_colours | sed -n 24p | grep -q $'^\e\\[30m\e\\[47m 23 \e\\[97m\e\\[44m      *\e\\[30m\e\\[42m' ||
  fail "row 24 colours: $(screen_colours | sed -n 24p | cat -v)"
keys Escape
wait_for '^rc=0$' 10
echo "counter: End then Home shows ' 23 ' and blank cells"

# A read-only share with only the text in it, browsed by nobody twice at once: each from an
# import of its own that has no name; nothing is made in the share, and the stale-record note
# never shows.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_nobody='setpriv --reuid=nobody --regid=nogroup --clear-groups'
  chmod 711 "$WORK"
  share=$WORK/share
  mkdir "$share"
  lines 200 "$share/RAVELO-D.TXT"
  chmod 444 "$share/RAVELO-D.TXT"
  chmod 555 "$share"
  before=$(find "$share" -printf '%p %s %m %T@\n')
  tm new-window -d -t e2e -n second -c "$share" \
    "$as_nobody env HOME=/tmp TERM=tmux-256color LANG=C.UTF-8 '$RAVELO_BIN' --quick; sleep 60"
  run_line "cd '$share'; $as_nobody '$RAVELO_BIN' --quick 2>'$WORK/err'"
  wait_for '\[Esc\] EXIT' 10
  press End 200
  row 23 | grep -Eq '^line 200( |$)' || fail "share: row 23 is '$(row 23)'"
  for i in $(seq 100); do
    tm capture-pane -p -t e2e:second | grep -q '\[Esc\] EXIT' && break
    sleep 0.05
  done
  tm capture-pane -p -t e2e:second | grep -q '\[Esc\] EXIT' || fail "share: the second one shows no view"
  keys Escape
  wait_for '^rc=0$' 10
  [ ! -s "$WORK/err" ] || fail "share: said $(cat "$WORK/err")"
  [ "$(find "$share" -printf '%p %s %m %T@\n')" = "$before" ] || fail "share changed: $(ls -la "$share")"
  echo "read-only share: browsed by nobody twice at once, nothing made in it"
  # A UTF-8 text there: the lines as written are built beside the unnamed records and read too.
  greek=$WORK/greek
  mkdir "$greek"
  printf 'NAME: \xce\x94\xce\xb7\xce\xbc\xce\xae\xcf\x84\xcf\x81\xce\xb7\xcf\x82 Papadopoulos\r\n' >"$greek/RAVELO-D.TXT"
  chmod 555 "$greek"
  got=$($as_nobody env LC_ALL=C.UTF-8 "$RAVELO_BIN" --find papadopoulos "$greek")
  [ "$got" = "NAME: Δημήτρης Papadopoulos" ] || fail "read-only share, UTF-8: '$got'"
  [ "$(ls -A "$greek")" = RAVELO-D.TXT ] || fail "read-only share, UTF-8: $(ls -A "$greek")"
  echo "read-only share, UTF-8 text: --find prints the line as written"
else
  skipped "read-only share" "needs root and setpriv to browse as another user"
fi

# No text: the message, and status 1 for a script to see.
empty=$WORK/empty
mkdir "$empty"
run_line "cd '$empty'; '$RAVELO_BIN' --quick"
wait_for '^rc=1$' 10
screen | grep -q '^YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY' || fail "no text: message"
: >"$empty/RAVELO-D.TXT"
run_line "cd '$empty'; '$RAVELO_BIN' --quick"
wait_for '^rc=1$' 10
screen | grep -q '^RAVELO-D.TXT IN THE CURRENT DIRECTORY IS EMPTY' || fail "empty text: message"
echo "small and shared ok"
