#!/usr/bin/env bash
# ravelo FOLDER from another folder: the first view, and F10 writes FOLDER/OUTPUT; a missing
# folder and a file as FOLDER are refused with status 2, touching nothing; --rebuild after the
# text changed shows the new text and leaves its records; the note on stderr after Esc when the
# record file is older than the text, and none when it is newer.
source "$(dirname "$0")/lib.sh"

staff=$WORK/staff
here=$WORK/elsewhere
mkdir -p "$staff" "$here"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$staff/"
# The records of a text file whose lines end with CR LF, as the import makes them.
records_of() { awk 'BEGIN { RS = "\r\n"; ORS = "" } { printf "%-80.80s", $0 }' "$1"; }
joined() { tm capture-pane -p -J -t e2e; }  # long lines as one, not as the pane wraps them
only_in() { (cd "$1" && ls -A | tr '\n' ' '); }
# An import in FOLDER: its progress line, then the first view starting with $1 and the records of
# the text; $2 names the run in the messages.
imported() {
  wait_for 'Making RAVELO-D.RND \(a random access file\) from RAVELO-D.TXT\.\.\.' 5
  wait_for '\[Esc\] EXIT' 10
  row 1 | grep -q "^$1" || fail "$2 view: $(row 1)"
  cmp -s "$staff/RAVELO-D.RND" <(records_of "$staff/RAVELO-D.TXT") || fail "$2 records differ"
}

start_shell "$here"
run_ravelo "'$staff'"
imported 'STAFF DIRECTORY OF THE INSTITUTE' first
keys F10
wait_for 'APPENDING TEXT to file OUTPUT\.\.\.' 5
wait_gone 'APPENDING TEXT' 5
keys Escape
wait_for '^rc=0$' 10
[ -s "$staff/OUTPUT" ] || fail "no FOLDER/OUTPUT"
# Record 23 lies in the entry of lines 18 to 26 (the sample has no trailing blanks).
cmp -s "$staff/OUTPUT" <(sed -n 18,26p "$staff/RAVELO-D.TXT") || fail "OUTPUT: $(head -c 60 "$staff/OUTPUT")"
[ -z "$(only_in "$here")" ] || fail "files made in the current folder: $(only_in "$here")"
# The record file was just built: no note.
screen | grep -q 'older than' && fail "a note after a fresh import"

# Refused folders: a line on stderr naming each, status 2, nothing made anywhere.
printf 'not a folder\n' >"$here/plain"
for bad in "$WORK/missing" "$here/plain" "$here/plain/below"; do
  run_ravelo "'$bad'"
  wait_for '^rc=2$' 5
  joined | grep -Fq "ravelo: cannot browse '$bad': " || fail "no message for $bad"
  [ "$(joined | grep -c '^ravelo:')" -eq 1 ] || fail "more than one line for $bad"
done
[ ! -e "$WORK/missing" ] || fail "the missing folder was made"
[ "$(only_in "$here")" = "plain " ] || fail "files made: $(only_in "$here")"
[ "$(only_in "$staff")" = "OUTPUT RAVELO-D.IDX RAVELO-D.KEY RAVELO-D.RND RAVELO-D.TXT " ] || fail "FOLDER: $(only_in "$staff")"

# A changed text: the old records are used, and the note comes after the terminal is restored.
old=$(md5sum <"$staff/RAVELO-D.RND")
sed -i '1s/.*/STAFF LIST, REVISED EDITION\r/' "$staff/RAVELO-D.TXT"
touch -d '-1 hour' "$staff/RAVELO-D.RND"
run_ravelo "'$staff' 2>'$WORK/err'"
wait_for '\[Esc\] EXIT' 10
row 1 | grep -q '^STAFF DIRECTORY OF THE INSTITUTE' || fail "the stale file was not used as it is"
[ ! -s "$WORK/err" ] || fail "stderr written while the screen is in use: $(cat "$WORK/err")"
keys Escape
wait_for '^rc=0$' 10
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "stderr: $(cat "$WORK/err")"
# The note names the program as it was started: here by its path.
grep -Fxq "ravelo: RAVELO-D.RND is older than RAVELO-D.TXT and shows the directory without its changes; to use them, run: $RAVELO_BIN --rebuild $staff" "$WORK/err" ||
  fail "note: $(cat "$WORK/err")"
[ "$(md5sum <"$staff/RAVELO-D.RND")" = "$old" ] || fail "the stale record file was changed"
# Without redirection the note stands on the shell's screen after the closing animation.
run_ravelo "'$staff'"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
screen | grep -q '^ravelo: RAVELO-D.RND is older than RAVELO-D.TXT' || fail "note not on the screen"

# --rebuild: the new view, and the record file holds the new text's records.
run_ravelo --rebuild "'$staff' 2>'$WORK/err'"
imported 'STAFF LIST, REVISED EDITION' rebuilt
keys Escape
wait_for '^rc=0$' 10
[ ! -s "$WORK/err" ] || fail "stderr after the rebuild: $(cat "$WORK/err")"
ls -A "$staff" | grep -q '^\.RAVELO-D' && fail "a temporary file was left behind"

# A record file newer than the text: no note.
touch -d '+1 hour' "$staff/RAVELO-D.RND"
run_ravelo "'$staff' 2>'$WORK/err'"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
[ ! -s "$WORK/err" ] || fail "a note for a newer record file: $(cat "$WORK/err")"

# --rebuild without a text file: one line, status 2, the record file kept.
mv "$staff/RAVELO-D.TXT" "$WORK/saved.txt"
kept=$(md5sum <"$staff/RAVELO-D.RND")
run_ravelo --rebuild "'$staff'"
wait_for '^rc=2$' 5
joined | grep -Fq "ravelo: cannot rebuild RAVELO-D.RND: there is no RAVELO-D.TXT in '$staff'" ||
  fail "no message for --rebuild without text"
[ "$(md5sum <"$staff/RAVELO-D.RND")" = "$kept" ] || fail "record file changed"
[ ! -e "$staff/RAVELO-D.TXT" ] || fail "a text file was made"
echo "folder and rebuild ok"
