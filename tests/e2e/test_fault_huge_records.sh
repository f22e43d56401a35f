#!/usr/bin/env bash
# A sparse record file of 171 GB, more than 2^31 records: End, a search that lands just below
# 2^31 - 1, Downs across it, Enter, F10 and Home work and count as in a small file, and the
# counter shows every digit.
source "$(dirname "$0")/lib.sh"

rnd=$WORK/RAVELO-D.RND
tr -d '\r' <"$E2E_ROOT/examples/RAVELO-D.TXT" | awk '{ printf "%-80.80s", $0 }' >"$rnd"
okapi=2147483640
truncate -s $(((okapi - 1) * 80)) "$rnd"
printf '%-80s' 'NAME: Okapi Person' 'TEACHING:  okapi keeping' 'e-mail: okapi@example.org' \
  '' '' '' '' '' '' '' 'NAME: Last Okapi' 'TEACHING:  the end' >>"$rnd"
last=$((okapi + 11))
[ "$(du -k "$rnd" | cut -f1)" -lt 10000 ] || echo "note: this file system keeps no sparse files"

start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 30

press End "$last"
[ "$(row 23 | sed 's/ *$//')" = "TEACHING:  the end" ] || fail "End: row 23 is $(row 23)"
press PageUp $((last - 23))
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'okapi'
keys Enter
wait_counter "$okapi" 30
[ "$(row 23 | sed 's/ *$//')" = "NAME: Okapi Person" ] || fail "F2: row 23 is $(row 23)"
for ((n = okapi + 1; n <= okapi + 8; n++)); do press Down "$n"; done
[ "$(row 15 | sed 's/ *$//')" = "NAME: Okapi Person" ] || fail "Downs: row 15 is $(row 15)"
echo "End, F2 and eight Downs across 2^31 - 1: counter $(counter)"

# Enter goes on from the view to the next hit, past 2^31.
keys Enter
wait_counter $((okapi + 10)) 30
[ "$(row 23 | sed 's/ *$//')" = "NAME: Last Okapi" ] || fail "Enter: row 23 is $(row 23)"
press Down $((okapi + 11))
keys F10
wait_for 'APPENDING TEXT to file OUTPUT' 5
wait_gone 'APPENDING TEXT' 10
[ "$(cat "$WORK/OUTPUT")" = "$(printf 'NAME: Last Okapi\r\nTEACHING:  the end\r')" ] ||
  fail "OUTPUT: $(od -c "$WORK/OUTPUT" | head -5)"
press Home 23
# The long counter has gone from the row without a trace: the menu stands whole again.
row 24 | grep -Eq '^ 23 +\[F1\] HELP +\[F2\] Search' || fail "row 24 after Home: $(row 24)"
keys Escape
wait_for '^rc=0$' 10
echo "huge records ok"
