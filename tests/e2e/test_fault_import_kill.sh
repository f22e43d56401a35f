#!/usr/bin/env bash
# SIGKILL at several moments of the import of a 500,000-line directory: RAVELO-D.RND is left
# absent or empty, never partial, and the next run imports the whole text, stale temporary files
# of the killed runs notwithstanding.
source "$(dirname "$0")/lib.sh"

export LC_ALL=C
awk 'BEGIN {
  for (i = 1; i <= 500000; i++) {
    if (i % 10 == 1) printf "NAME:\r\n";
    else if (i % 17 == 0) printf "\r\n";
    else if (i % 23 == 0) printf "long line %d %0100d\r\n", i, i;
    else printf "line %d of the directory\r\n", i;
  }
}' >"$WORK/RAVELO-D.TXT"
tr -d '\r' <"$WORK/RAVELO-D.TXT" | awk '{ printf "%-80.80s", $0 }' >"$WORK/expected"
[ "$(stat -c %s "$WORK/expected")" -eq 40000000 ] || fail "reference is not 500,000 records"

term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color
temps() { compgen -G "$WORK/.RAVELO-D.RND.*" || true; }

# Starts ravelo as a pane of its own, waits for its temporary record file to appear (the import
# has begun), lets it write for the given milliseconds and kills it.
inside=0
kill_after() {
  local ms=$1 signal=${2:-KILL} pid before before_list i
  local name=k$ms$signal
  before=$(temps | wc -l)
  before_list=$(temps)
  tm -f /dev/null new-session -d -s "$name" -x 80 -y 25 -c "$WORK" \
    "env -i HOME=$WORK PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 '$RAVELO_BIN'"
  pid=$(tm display-message -p -t "$name" '#{pane_pid}')
  for ((i = 0; i < 5000; i++)); do
    [ "$(temps | wc -l)" -gt "$before" ] && break
    [ -s "$WORK/RAVELO-D.RND" ] && break
    sleep 0.001
  done
  [ "$ms" -gt 0 ] && sleep "$(printf '0.%03d' "$ms")"
  kill -s "$signal" "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  tm kill-session -t "$name" 2>/dev/null || true
  local size=0
  [ -e "$WORK/RAVELO-D.RND" ] && size=$(stat -c %s "$WORK/RAVELO-D.RND")
  if [ "$size" -eq 0 ]; then
    inside=$((inside + 1))
    local own
    own=$(comm -13 <(echo "$before_list" | sort) <(temps | sort))
    echo "SIG$signal ${ms} ms into the import: RAVELO-D.RND $([ -e "$WORK/RAVELO-D.RND" ] && echo empty || echo absent), $([ -n "$own" ] && echo "its temporary file $(stat -c %s "$own") bytes" || echo "no temporary file left")"
  elif cmp -s "$WORK/RAVELO-D.RND" "$WORK/expected"; then
    # Too late on this machine: the import had finished; the file is whole, as it must be.
    echo "SIG$signal ${ms} ms in: the import had already finished"
    rm "$WORK/RAVELO-D.RND"
  else
    fail "SIG$signal ${ms} ms into the import: RAVELO-D.RND is partial ($size bytes)"
  fi
}

for ms in 0 10 50 120; do kill_after "$ms"; done
[ "$inside" -ge 2 ] || fail "only $inside of the kills landed inside the import"
stale=$(temps | wc -l)
echo "stale temporary files after the kills: $stale"

# A signal that can be caught removes the temporary file on the way out.
inside=0
kill_after 50 TERM
[ "$inside" -eq 1 ] || fail "SIGTERM did not land inside the import"
[ "$(temps | wc -l)" -eq "$stale" ] || fail "SIGTERM left its temporary file behind"

# The next run builds the record file whole and browses it.
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 30
cmp "$WORK/RAVELO-D.RND" "$WORK/expected" || fail "the record file after the kills differs"
keys End
wait_for '^ ?500000 ' 10
keys Escape
wait_for '^rc=0$' 10
# The killed runs' temporary files are not ours to know of in the next run: they are left alone,
# and the new import used a file of its own.
[ "$(temps | wc -l)" -eq "$stale" ] || fail "the number of stale temporary files changed"

# Under a file-size limit the import stops with the service's message, not with SIGXFSZ: the
# terminal comes back, the temporary file goes, RAVELO-D.RND stays empty.
limited=$WORK/limited
mkdir "$limited"
ln -s "$WORK/RAVELO-D.TXT" "$limited/RAVELO-D.TXT"
tm send-keys -t e2e "cd '$limited'; clear; (ulimit -f 1000; '$RAVELO_BIN'); echo \"rc=\$?\"" Enter
wait_for 'Hit any key to return to system' 20
screen | grep -q '^File too large in WriteNextRecord' || fail "file-size limit: no message"
keys x
wait_for '^rc=1$' 10
[ ! -s "$limited/RAVELO-D.RND" ] || fail "file-size limit: RAVELO-D.RND is not empty"
[ -z "$(compgen -G "$limited/.RAVELO-D.RND.*")" ] || fail "file-size limit: temporary file left"
echo "file-size limit: File too large in WriteNextRecord, status 1, nothing left behind"
echo "import kill ok"
