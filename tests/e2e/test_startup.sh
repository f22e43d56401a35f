#!/usr/bin/env bash
# A fresh folder with the sample: the import message, then the intro and the first view; Esc leaves
# a black screen, exit status 0 and a working shell. An empty folder: the message stays readable.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell
run_ravelo
wait_for 'Making RAVELO-D.RND \(a random access file\) from RAVELO-D.TXT\.\.\.' 5
wait_for '\[Esc\] EXIT' 10
lines=$(text_lines)
size=$(stat -c %s "$WORK/RAVELO-D.RND")
[ "$size" -eq $((lines * 80)) ] || fail "RAVELO-D.RND is $size bytes for $lines lines"
ls -a "$WORK" | grep -q '^\.RAVELO-D' && fail "a temporary file was left behind"
keys Escape
wait_for '^rc=0$' 10
# Nothing but the shell's own lines is left on the screen after the closing animation.
[ "$(screen | grep -cv -e '^rc=0$' -e '^\$ *$' -e '^ *$')" -eq 0 ] || fail "screen not black"
tm send-keys -t e2e "echo alive" Enter
wait_for '^alive$' 5

# The record file is not rebuilt on the next run, and the text file is no longer needed.
rm "$WORK/RAVELO-D.TXT"
before=$(stat -c %Y "$WORK/RAVELO-D.RND")
run_ravelo
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
[ "$(stat -c %Y "$WORK/RAVELO-D.RND")" = "$before" ] || fail "record file rewritten"

# An empty folder: the tone, the message, status 1 (nothing was browsed), the folder left empty.
empty=$(mktemp -d -p "$WORK")
tm send-keys -t e2e "cd '$empty'" Enter
run_ravelo
wait_for '^rc=1$' 10
screen | grep -q '^YOU NEED A COPY OF RAVELO-D.TXT IN THE CURRENT DIRECTORY' || fail "message gone"
[ -z "$(ls -A "$empty")" ] || fail "the empty folder now holds $(ls -A "$empty")"
# A terminal that cannot place the cursor is refused with a message, touching no file.
run_line "TERM=dumb '$RAVELO_BIN'"
wait_for '^rc=2$' 10
screen | grep -q 'cannot place the cursor' || fail "no message for a dumb terminal"
echo "startup ok"
