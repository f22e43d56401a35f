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
other_wait() {
  local i
  for ((i = 0; i < 200; i++)); do
    other_screen | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  fail "second pane: timed out waiting for /$1/: $(other_screen)"
}
# The screen as one line: a long failure message wraps at column 80.
joined() { screen | tr -d '\n'; }

# The entry that one F10 appends, from a run that nothing disturbs.
run_ravelo
wait_for '\[Esc\] EXIT' 10
keys F10
sleep 1.5
keys Escape
wait_for '^rc=0$' 10
entry=$(od -An -c "$WORK/OUTPUT")
[ -n "$entry" ] || fail "F10 appended nothing"

# The first ravelo's fsync waits 1.5 s, then fails.
slow_fsync="strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:delay_enter=1500000"
start_slow() {
  run_line "$slow_fsync '$RAVELO_BIN'"
  wait_for '\[Esc\] EXIT' 10
  keys F10
}
failed_with() {
  wait_for 'Hit any key to return to system' 10
  joined | grep -qF -- "$1" || fail "no message '$1' in: $(screen)"
  keys x
  wait_for '^rc=1$' 10
}

# Alone: the file is as it was.
printf 'kept\r\n' >"$WORK/OUTPUT"
start_slow
failed_with 'Input/output error in CloseFile'
[ "$(cat "$WORK/OUTPUT")" = $'kept\r' ] || fail "alone: OUTPUT is now $(od -c "$WORK/OUTPUT")"
echo "failed fsync alone: Input/output error in CloseFile, OUTPUT as it was"

# A second ravelo presses F10 while the first one waits in fsync: it waits for the lock, the first
# takes back its own entry, and the second's entry is all that OUTPUT holds.
rm "$WORK/OUTPUT"
tm send-keys -t other "'$RAVELO_BIN'; echo \"rc=\$?\"" Enter
other_wait '\[Esc\] EXIT'
start_slow
sleep 1.2
tm send-keys -t other F10
failed_with 'Input/output error in CloseFile'
sleep 2
other_screen | grep -q 'Hit any key' && fail "the second ravelo failed: $(other_screen)"
tm send-keys -t other Escape
other_wait '^rc=0$'
[ "$(od -An -c "$WORK/OUTPUT")" = "$entry" ] ||
  fail "two instances: OUTPUT is not the second one's entry: $(od -c "$WORK/OUTPUT" | head)"
echo "second ravelo during the failed append: its entry whole, the failed one's taken back"

# A writer without a lock appends while the first ravelo waits in fsync: its line stays, and so do
# the entry's bytes before it, which the message says.
rm "$WORK/OUTPUT"
start_slow
sleep 1.3
printf 'theirs\r\n' >>"$WORK/OUTPUT"
failed_with 'bytes of the entry stay at the end of OUTPUT: another program appended after them) in CloseFile'
tail -c 8 "$WORK/OUTPUT" | grep -q '^theirs' || fail "the other writer's line is gone: $(od -c "$WORK/OUTPUT" | tail -3)"
[ "$(head -c -8 "$WORK/OUTPUT" | od -An -c)" = "$entry" ] || fail "the entry before it is not whole"
echo "a writer after the failed append: its line kept, the entry left and named in the message"
echo "append ok"
