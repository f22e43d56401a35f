#!/usr/bin/env bash
# SIGKILL at five moments of the import of a 500,000-line directory (after its 1st to 30th write
# of records, where strace stops it), with and without an old (empty) record file, and SIGTERM: the folder holds afterwards exactly what it held before (RAVELO-D.TXT, and
# the old record file as it was), never a partial record file nor a temporary file, and the next
# run imports the whole text.
source "$(dirname "$0")/lib.sh"

export LC_ALL=C
ref=$(mktemp -d)
trap 'rm -rf "$ref"; cleanup' EXIT
awk 'BEGIN {
  for (i = 1; i <= 500000; i++) {
    if (i % 10 == 1) printf "NAME:\r\n";
    else if (i % 17 == 0) printf "\r\n";
    else if (i % 23 == 0) printf "long line %d %0100d\r\n", i, i;
    else printf "line %d of the directory\r\n", i;
  }
}' >"$WORK/RAVELO-D.TXT"
tr -d '\r' <"$WORK/RAVELO-D.TXT" | awk '{ printf "%-80.80s", $0 }' >"$ref/expected"
[ "$(stat -c %s "$ref/expected")" -eq 40000000 ] || fail "reference is not 500,000 records"

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color
# Every entry of the folder, hidden ones too, with its size.
contents() { (cd "$WORK" && find . -mindepth 1 -printf '%P %s\n' | sort); }

# kill_at N [SIGNAL] [old]: starts ravelo as a pane of its own, has strace stop it right after
# its Nth write of records (inside the import: it holds its unnamed record file), sends the signal
# and lets it go on; the folder must be as it was before.
kill_at() {
  local n=$1 signal=${2:-KILL} tracer pid before log=$ref/stops.log
  local name=k$n$signal$RANDOM
  before=$(contents)
  rm -f "$log"
  tm -f /dev/null new-session -d -s "$name" -x 80 -y 25 -c "$WORK" \
    "env -i HOME=$WORK PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 $(stop_at pwrite64 "$n" "$log") '$RAVELO_BIN'"
  tracer=$(tm display-message -p -t "$name" '#{pane_pid}')
  wait_stopped "$log"
  pid=$(awk '{ print $1 }' /proc/"$tracer"/task/*/children)
  ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$WORK/.*(deleted)" ||
    fail "write $n: ravelo stopped outside its import"
  kill -s "$signal" "$pid"
  # A signal that can be caught is taken once the program goes on.
  kill -CONT "$pid" 2>/dev/null || true
  wait_until "ravelo to end by SIG$signal" 10 process_ended "$pid"
  tm kill-session -t "$name" 2>/dev/null || true
  [ "$(contents)" = "$before" ] || fail "SIG$signal after write $n of the import: the folder changed:
$before
->
$(contents)"
  echo "SIG$signal after write $n of the import: the folder as it was ($(contents | tr '\n' ' '))"
}

if ! can_trace; then
  skipped "import kill" "needs strace that may trace"
  exit 0
fi
for n in 1 2 5 10 30; do kill_at "$n"; done
: >"$WORK/RAVELO-D.RND"
for n in 1 10; do kill_at "$n" KILL; done

# A signal that can be caught also leaves nothing.
kill_at 5 TERM

# The next run builds the record file whole and browses it.
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 30
cmp "$WORK/RAVELO-D.RND" "$ref/expected" || fail "the record file after the kills differs"
keys End
wait_for '^ ?500000 ' 10
keys Escape
wait_for '^rc=0$' 10
[ "$(cd "$WORK" && ls -A | tr '\n' ' ')" = "RAVELO-D.IDX RAVELO-D.KEY RAVELO-D.RND RAVELO-D.TXT " ] ||
  fail "the folder holds more than its four files: $(ls -A "$WORK")"

# Under a file-size limit the import stops with the service's message, not with SIGXFSZ: the
# terminal comes back and the folder is left as it was.
limited=$WORK/limited
mkdir "$limited"
ln -s "$WORK/RAVELO-D.TXT" "$limited/RAVELO-D.TXT"
run_line "cd '$limited'; (ulimit -f 1000; '$RAVELO_BIN')"
wait_for 'Hit any key to return to system' 20
screen | grep -q '^File too large in WriteNextRecord' || fail "file-size limit: no message"
keys x
wait_for '^rc=1$' 10
[ "$(ls -A "$limited")" = "RAVELO-D.TXT" ] || fail "file-size limit: left $(ls -A "$limited")"
echo "file-size limit: File too large in WriteNextRecord, status 1, nothing left behind"
echo "import kill ok"
