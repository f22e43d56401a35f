#!/usr/bin/env bash
# SIGKILL at five moments of the import of a 500,000-line directory, with and without an old
# (empty) record file: the folder holds afterwards exactly what it held before (RAVELO-D.TXT, and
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

# Starts ravelo as a pane of its own, waits until the import has begun, lets it write for the
# given milliseconds and kills it; the folder must be as it was before.
inside=0
kill_after() {
  local ms=$1 signal=${2:-KILL} pid before i
  local name=k$ms$signal$RANDOM
  before=$(contents)
  tm -f /dev/null new-session -d -s "$name" -x 80 -y 25 -c "$WORK" \
    "env -i HOME=$WORK PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 '$RAVELO_BIN'"
  pid=$(tm display-message -p -t "$name" '#{pane_pid}')
  # The import has begun when ravelo holds its unnamed record file (shown as deleted).
  for ((i = 0; i < 5000; i++)); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$WORK/.*(deleted)" && break
    sleep 0.001
  done
  [ "$ms" -gt 0 ] && sleep "$(printf '0.%03d' "$ms")"
  kill -s "$signal" "$pid"
  wait_until "ravelo to end by SIG$signal" 10 process_ended "$pid"
  tm kill-session -t "$name" 2>/dev/null || true
  if [ -s "$WORK/RAVELO-D.RND" ]; then
    cmp -s "$WORK/RAVELO-D.RND" "$ref/expected" ||
      fail "SIG$signal ${ms} ms into the import: RAVELO-D.RND is partial"
    # Too late on this machine: the import had finished; the file is whole, as it must be.
    echo "SIG$signal ${ms} ms in: the import had already finished"
    rm "$WORK/RAVELO-D.RND"
    if [ -n "${3:-}" ]; then : >"$WORK/RAVELO-D.RND"; fi
    return 0
  fi
  [ "$(contents)" = "$before" ] || fail "SIG$signal ${ms} ms into the import: the folder changed:
$before
->
$(contents)"
  inside=$((inside + 1))
  echo "SIG$signal ${ms} ms into the import: the folder as it was ($(contents | tr '\n' ' '))"
}

for ms in 0 5 15 30 50; do kill_after "$ms"; done
: >"$WORK/RAVELO-D.RND"
for ms in 0 15 40; do kill_after "$ms" KILL old; done
[ "$inside" -ge 5 ] || fail "only $inside of the kills landed inside the import"

# A signal that can be caught also leaves nothing.
inside=0
kill_after 20 TERM old
[ "$inside" -eq 1 ] || fail "SIGTERM did not land inside the import"

# The next run builds the record file whole and browses it.
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 30
cmp "$WORK/RAVELO-D.RND" "$ref/expected" || fail "the record file after the kills differs"
keys End
wait_for '^ ?500000 ' 10
keys Escape
wait_for '^rc=0$' 10
[ "$(cd "$WORK" && ls -A | tr '\n' ' ')" = "RAVELO-D.KEY RAVELO-D.RND RAVELO-D.TXT " ] ||
  fail "the folder holds more than its three files: $(ls -A "$WORK")"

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
