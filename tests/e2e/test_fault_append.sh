#!/usr/bin/env bash
# F10 whose fsync fails (strace injects EIO after a delay) while others append to the same OUTPUT:
# the failed append takes back only its own bytes, and only while nobody wrote after them. A
# second ravelo waits for the first one's append and then lands its entry whole; a writer that
# takes no lock keeps its line, and the message says that the entry's bytes stay.
source "$(dirname "$0")/lib.sh"

if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
  skipped append "needs strace that may trace"
  exit 0
fi
with_sample
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10

# A second shell for the second ravelo.
tm new-session -d -s other -x 80 -y 25 -c "$WORK" \
  "env -i HOME=$WORK HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=$(tm show -gv default-terminal) LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
other_screen() { tm capture-pane -p -t other; }
other_shows() { other_screen | grep -Eq -- "$1"; }
other_wait() { wait_until "/$1/ in the second pane: $(other_screen)" 10 other_shows "$1"; }
# The screen as one line: a long failure message wraps at column 80.
joined() { screen | tr -d '\n'; }

# The entry that one F10 appends, from a run that nothing disturbs.
run_ravelo
wait_for '\[Esc\] EXIT' 10
keys F10
wait_for 'APPENDING TEXT to file OUTPUT' 5
wait_gone 'APPENDING TEXT' 10
wait_file "$WORK/OUTPUT"
keys Escape
wait_for '^rc=0$' 10
entry=$(od -An -c "$WORK/OUTPUT")
[ -n "$entry" ] || fail "F10 appended nothing"

# The first ravelo's fsync fails, and strace stops it right there, before it may take back its
# bytes: it holds the lock, its entry is in OUTPUT, and it goes on only when the test says so.
# strace writes the fsync's line once the failure is in place.
trace=$WORK/fsync.trace
slow_fsync="strace -f -qq -o '$trace' -e trace=fsync -e signal=none -e inject=fsync:error=EIO:signal=SIGSTOP"
start_slow() {
  rm -f "$trace"
  run_line "$slow_fsync '$RAVELO_BIN'"
  wait_for '\[Esc\] EXIT' 10
  first=$(ravelo_pid)
  [ -n "$first" ] || fail "no ravelo under strace"
  keys F10
  wait_file "$trace" 'fsync.*EIO.*INJECTED' 10
  wait_until "the first ravelo to stop in its failed fsync" 5 stopped "$first"
}
stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = t ]; }
# The lock is tried again every few milliseconds, asleep in between: OUTPUT open and a sleep that
# is not the key loop's poll.
waits_for_lock() {
  ls -l "/proc/$1/fd" 2>/dev/null | grep -q -- "-> $WORK/OUTPUT\$" && grep -q nanosleep "/proc/$1/wchan"
}
go_on() { kill -CONT "$first"; }
failed_with() {
  wait_for 'Hit any key to return to system' 10
  joined | grep -qF -- "$1" || fail "no message '$1' in: $(screen)"
  keys x
  wait_for '^rc=1$' 10
}

# Alone: the file is as it was.
printf 'kept\r\n' >"$WORK/OUTPUT"
start_slow
go_on
failed_with 'Input/output error in CloseFile'
[ "$(cat "$WORK/OUTPUT")" = $'kept\r' ] || fail "alone: OUTPUT is now $(od -c "$WORK/OUTPUT")"
echo "failed fsync alone: Input/output error in CloseFile, OUTPUT as it was"

# A second ravelo presses F10 while the first one holds the lock: it waits for the lock, the first
# takes back its own entry, and the second's entry is all that OUTPUT holds.
rm "$WORK/OUTPUT"
tm send-keys -t other "'$RAVELO_BIN'; echo \"rc=\$?\"" Enter
other_wait '\[Esc\] EXIT'
start_slow
second=$(ravelo_pid other)
tm send-keys -t other F10
wait_until "the second ravelo to wait for the lock on OUTPUT" 10 waits_for_lock "$second"
go_on
failed_with 'Input/output error in CloseFile'
wait_file "$WORK/OUTPUT"
other_screen | grep -q 'Hit any key' && fail "the second ravelo failed: $(other_screen)"
tm send-keys -t other Escape
other_wait '^rc=0$'
[ "$(od -An -c "$WORK/OUTPUT")" = "$entry" ] ||
  fail "two instances: OUTPUT is not the second one's entry: $(od -c "$WORK/OUTPUT" | head)"
echo "second ravelo during the failed append: it waited for the lock, its entry whole, the failed one's taken back"

# A writer without a lock appends while the first ravelo is stopped in its failed fsync: its line
# stays, and so do the entry's bytes before it, which the message says.
rm "$WORK/OUTPUT"
start_slow
printf 'theirs\r\n' >>"$WORK/OUTPUT"
go_on
failed_with 'bytes of the entry stay at the end of OUTPUT: another program appended after them) in CloseFile'
tail -c 8 "$WORK/OUTPUT" | grep -q '^theirs' || fail "the other writer's line is gone: $(od -c "$WORK/OUTPUT" | tail -3)"
[ "$(head -c -8 "$WORK/OUTPUT" | od -An -c)" = "$entry" ] || fail "the entry before it is not whole"
echo "a writer after the failed append: its line kept, the entry left and named in the message"
echo "append ok"
