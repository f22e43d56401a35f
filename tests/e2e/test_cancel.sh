#!/usr/bin/env bash
# Esc stops a search that runs long: a multi-search for one letter that no line holds, over a
# million lines, with ravelo on one core beside a busy loop at a higher priority, so that the scan
# takes seconds however fast the machine is. Its panel says that it runs; Esc ends it without a
# message, the view and the counter as they were, and the keys work again. F2 for the letter
# the same. ravelo runs at the idle priority where chrt can set it (nice 19 gets five times its
# share, and F2 over the search keys is then over in a few tenths of a second).
# e2e: timing
source "$(dirname "$0")/lib.sh"

if ! command -v taskset >/dev/null; then
  skipped "Esc stopping a search" "taskset is missing, so no search can be made to run long"
  exit 0
fi

# A million lines of entries without a q in any case, long enough that reading every record's
# search keys for one letter takes a while on an idle core's share.
awk 'BEGIN {
  for (i = 1; i <= 1000000; i++) {
    k = i % 8
    if (k == 1) printf "NAME: Dr. Person Number %d, Reader in the Department of Imaginary Studies\r\n", i
    else if (k == 2) printf "ADDRESS: Department of Imaginary Studies, %d Mill Lane, Little Snoring\r\n", i % 97
    else if (k == 3) printf "Telephone: +00 555 %04d, extension %04d, fax +00 555 %04d, room %d\r\n", i % 10000, i % 9973, i % 7919, i % 500
    else if (k == 4) printf "E-mail: person.%d@example.org, office.of.imaginary.studies@example.org\r\n", i
    else if (k == 5) printf "EDUCATION: BSc Botany, Nettlecombe Polytechnic; MSc Hydrology, Wellington\r\n"
    else if (k == 6) printf "DUTIES: Lecturer in applied statistics, tutor for the first-year students\r\n"
    else printf "\r\n"
  }
}' >"$WORK/RAVELO-D.TXT"
grep -qi q "$WORK/RAVELO-D.TXT" && fail "the generated directory holds a q"
# The import first, at full speed and without a terminal (no entry holds the text).
"$RAVELO_BIN" --count --find zzzz "$WORK" >/dev/null || [ $? -eq 1 ] || fail "the import failed"
[ -s "$WORK/RAVELO-D.RND" ] || fail "no record file after the import"

start_shell
# The busy loop and ravelo share the pane's session, so that their priorities weigh against each
# other; the loop ends with ravelo, or with the test.
busy_pid=
stop_busy() { [ -n "$busy_pid" ] && kill "$busy_pid" 2>/dev/null || true; }
trap 'stop_busy; cleanup' EXIT
slow="nice -n 19"
chrt -i 0 true 2>/dev/null && slow="chrt -i 0"
run_line "taskset -c 0 sh -c 'echo \$\$ >busy.pid; while :; do :; done' & taskset -c 0 $slow '$RAVELO_BIN' --quick; s=\$?; kill \$!; (exit \$s)"
wait_file "$WORK/busy.pid" '^[0-9]+$' 10
busy_pid=$(cat "$WORK/busy.pid")
wait_for '\[Esc\] EXIT' 30
keys Down
wait_counter 24 30
keys Down
wait_counter 25 30
view() { screen | sed -n 1,24p; }
before=$(view)

keys F5
wait_for 'Multi-SEARCH:' 30
keys 1
wait_for 'OR: Enter text strings' 30
keys -l q
keys Enter Enter
wait_for 'searching\.\.\. Esc stops the search' 30
keys Escape
wait_gone 'searching\.\.\.' 30
wait_still 0.5 30
shows_not 'not found' || fail "a stopped search said that it found nothing"
[ "$(view)" = "$before" ] || fail "the view or the counter changed after Esc stopped the search"

# The keys work again. F2 for the same letter reads every record's search keys, as no index
# answers a text of one letter: it too says that it runs, and Esc stops it the same way.
keys Down
wait_counter 26 30
before=$(view)
keys F2
wait_for 'SEARCH: Enter text string' 30
keys -l q
keys Enter
wait_for 'searching\.\.\. Esc stops the search' 30
keys Escape
wait_gone 'searching\.\.\.' 30
wait_still 0.5 30
shows_not 'not found' || fail "a stopped F2 said that it found nothing"
[ "$(view)" = "$before" ] || fail "the view or the counter changed after Esc stopped F2"

# The keys work again, and Esc now leaves.
keys Down
wait_counter 27 30
keys Escape
wait_for '^rc=0$' 30
poll_until 10 process_ended "$busy_pid" || fail "the busy loop outlived ravelo"
echo "cancel ok"
