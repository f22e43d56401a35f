#!/usr/bin/env bash
# The import of a large UTF-8 text of many scripts, its lines made on every core: the screen says
# how far it has got under the line that says it runs; SIGTERM in the middle leaves the folder as
# it was and no helper running; the next start imports it whole and browses it.
source "$(dirname "$0")/lib.sh"

awk 'BEGIN {
  split("Григорий Кудряшов|Ελένη Παπαδοπούλου|田中 学|張玉梅|김민지|박영수|عبد اللطيف طه|כהן דוד", w, "|")
  for (i = 1; i <= 400000; i++) print w[i % 8 + 1] " " i " " w[(i * 7) % 8 + 1] " " i % 977
}' >"$WORK/RAVELO-D.TXT"
# Every entry of the folder, hidden ones too, with its size.
contents() { (cd "$WORK" && find . -mindepth 1 -printf '%P %s\n' | sort); }
before=$(contents)

start_shell
run_ravelo
wait_for 'Making RAVELO-D.RND' 10
wait_for '^ +[0-9]+ % done' 20
pid=$(ravelo_pid)
[ -n "$pid" ] || fail "no ravelo runs"
helpers=$(cat /proc/"$pid"/task/*/children 2>/dev/null || true)
[ "$(nproc)" -eq 1 ] || [ -n "$helpers" ] || fail "no helper process on $(nproc) cores"
kill -TERM "$pid"
wait_until "ravelo to end" 20 process_ended "$pid"
for h in $helpers; do wait_until "helper $h to end" 10 process_ended "$h"; done
[ "$(contents)" = "$before" ] || fail "the folder changed:
$(contents)"

run_ravelo
wait_for '[0-9]+ % done' 20
wait_for '\[Esc\] EXIT' 60
[ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq 32000000 ] || fail "not 400,000 records"
echo "import progress ok"
