#!/usr/bin/env bash
# RAVELO-D.TXT cut short, grown or touched by another program while it is imported: the import
# is abandoned with a message and status 1, nothing is committed (no record file, no temporary
# file; an old record file stays as it was), and the next run imports the whole text.
source "$(dirname "$0")/lib.sh"

export LC_ALL=C
# 120 MB, so that the import lasts long enough to be stopped in the middle.
awk 'BEGIN {
  for (i = 1; i <= 1500000; i++) {
    if (i % 10 == 1) printf "NAME: person %d\r\n", i;
    else printf "line %d of the directory, long enough to fill most of a record ......\r\n", i;
  }
}' >"$WORK/RAVELO-D.TXT"
cp "$WORK/RAVELO-D.TXT" "$WORK/whole.txt"
lines=1500000

contents() { (cd "$WORK" && find . -mindepth 1 -maxdepth 1 ! -name whole.txt ! -name run.sh ! -name stops.log -printf '%P %s\n' | sort); }

# ravelo runs from a non-interactive shell: an interactive one would take the terminal back when
# ravelo is stopped, and leave it in the background after it goes on. strace stops it after its
# 20th write of records, inside the import, whatever the machine's speed.
if ! can_trace; then
  skipped "import cut" "needs strace that may trace"
  exit 0
fi
stops=$WORK/stops.log
printf '%s %s "$@"\nexit $?\n' "$(stop_at pwrite64 20 "$stops")" "'$RAVELO_BIN'" >"$WORK/run.sh"

# stopped_import [ARGS]: starts ravelo on a fresh copy of the text and has it stopped inside its
# import (it holds its unnamed record file); sets pid.
stopped_import() {
  cp "$WORK/whole.txt" "$WORK/RAVELO-D.TXT"
  rm -f "$stops"
  run_line "bash '$WORK/run.sh' $*"
  wait_stopped "$stops" 60
  pid=$(ravelo_pid)
  [ -n "$pid" ] || fail "ravelo did not start"
  ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$WORK/.*(deleted)" ||
    fail "ravelo stopped outside its import: $(ls -l "/proc/$pid/fd")"
}

# abandoned WHAT: lets the stopped import go on and checks its message and status.
abandoned() {
  kill -CONT "$pid"
  wait_for 'Hit any key to return to system' 30
  screen | grep -q '^RAVELO-D.TXT changed while it was read in ReadTextLine' || fail "$1: no message"
  keys x
  wait_for '^rc=1$' 10
}

start_shell
for how in cut grown touched; do
  stopped_import
  case $how in
    cut) truncate -s 50000000 "$WORK/RAVELO-D.TXT" ;;
    grown) printf 'NAME: late\r\n' >>"$WORK/RAVELO-D.TXT" ;;
    touched) touch -d '+1 minute' "$WORK/RAVELO-D.TXT" ;;
  esac
  abandoned "$how"
  [ "$(contents)" = "RAVELO-D.TXT $(stat -c %s "$WORK/RAVELO-D.TXT")" ] ||
    fail "$how: the folder holds $(contents)"
  echo "$how during the import: abandoned, status 1, nothing left behind"
done

# With --rebuild the old record file stays as it was.
printf '%-80s' old >"$WORK/RAVELO-D.RND"
old=$(md5sum <"$WORK/RAVELO-D.RND")
stopped_import --rebuild
truncate -s 1000000 "$WORK/RAVELO-D.TXT"
abandoned "--rebuild"
[ "$(md5sum <"$WORK/RAVELO-D.RND")" = "$old" ] || fail "--rebuild: the old record file changed"
[ "$(contents | wc -l)" -eq 2 ] || fail "--rebuild: the folder holds $(contents)"
echo "cut during --rebuild: the old record file kept"

# The next run imports the whole text.
rm "$WORK/RAVELO-D.RND"
cp "$WORK/whole.txt" "$WORK/RAVELO-D.TXT"
run_ravelo
wait_for '\[Esc\] EXIT' 60
[ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq $((lines * 80)) ] || fail "the next run: $(stat -c %s "$WORK/RAVELO-D.RND") bytes"
keys End
wait_counter "$lines" 10
keys Escape
wait_for '^rc=0$' 10
echo "import cut ok"
