#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT while browsing, with the search panel open, in the middle of a typed
# search text and in the help window: the terminal comes back in line mode with echo and a visible
# cursor, the exit status is 128 + the signal, the last screen stays readable, and no data file
# changes.
source "$(dirname "$0")/lib.sh"

with_sample
printf 'an earlier entry\r\n' >"$WORK/OUTPUT"
# ravelo runs from a non-interactive shell: an interactive bash would put back the terminal
# settings itself after a job killed by a signal, and hide a terminal that ravelo left raw.
cat >"$WORK/run.sh" <<RUN
'$RAVELO_BIN'
echo "rc=\$?"
echo "tty: \$(stty -a | tr ' ;' '\n\n' | grep -x -e -echo -e echo -e -icanon -e icanon | sort | tr '\n' ' ')"
RUN
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
sums() { (cd "$WORK" && md5sum RAVELO-D.RND RAVELO-D.TXT OUTPUT); }
before=$(sums)

# signal NAME NUMBER STATE: starts ravelo, brings it into STATE, sends the signal, checks.
signal() {
  local name=$1 number=$2 state=$3 pid
  keys "clear; bash '$WORK/run.sh'" Enter
  wait_for '\[Esc\] EXIT' 10
  case $state in
    browsing) ;;
    panel)
      keys F2
      wait_for 'SEARCH: Enter text string' 5
      ;;
    typing)
      keys F2
      wait_for 'SEARCH: Enter text string' 5
      keys -l 'half a name'
      wait_for 'half a name' 5
      ;;
    help)
      keys F1
      wait_for 'When Done' 5
      ;;
  esac
  pid=$(ravelo_pid)
  [ -n "$pid" ] || fail "no ravelo running in $state"
  kill -s "$name" "$pid"
  wait_for '^rc=' 10
  local rc
  rc=$(screen | grep -m1 '^rc=' | cut -c4-)
  [ "$rc" = $((128 + number)) ] || fail "SIG$name in $state: exit status $rc"
  wait_for '^tty: ' 5
  screen | grep -Eq '^tty: echo icanon *$' || fail "SIG$name in $state: $(screen | grep '^tty: ')"
  [ "$(tm display-message -p -t e2e '#{cursor_flag}')" = 1 ] || fail "SIG$name in $state: no cursor"
  [ "$(tm display-message -p -t e2e '#{alternate_on}')" = 0 ] ||
    fail "SIG$name in $state: still on the alternate screen"
  # The last screen is left as text above the shell's lines.
  local mark
  case $state in
    browsing) mark='\[Esc\] EXIT' ;;
    panel) mark='SEARCH: Enter text string' ;;
    typing) mark='half a name' ;;
    help) mark='When Done' ;;
  esac
  tm capture-pane -p -S -60 -t e2e | grep -q -- "$mark" || fail "SIG$name in $state: screen lost"
  [ "$(sums)" = "$before" ] || fail "SIG$name in $state: a data file changed"
  echo "SIG$name in $state: status $rc, terminal restored"
}

for state in browsing panel typing help; do
  signal TERM 15 "$state"
  signal HUP 1 "$state"
  signal INT 2 "$state"
done
# The terminal itself goes away under a search prompt: ravelo ends instead of polling a dead
# terminal, and writes nothing.
keys "clear; bash '$WORK/run.sh'" Enter
wait_for '\[Esc\] EXIT' 10
keys F2
wait_for 'SEARCH: Enter text string' 5
pid=$(ravelo_pid)
tm kill-pane -t e2e
wait_until "ravelo to end after its terminal went away" 2 process_ended "$pid"
[ "$(sums)" = "$before" ] || fail "a data file changed when the terminal went away"
echo "terminal gone: ravelo ended"
echo "signals ok"
