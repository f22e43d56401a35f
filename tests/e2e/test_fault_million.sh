#!/usr/bin/env bash
# A directory of 1,000,000 lines: the start, End, Page Up, a single search for a text only in the
# last line, the same search continued from the first page, a multi-search over the whole file,
# and F10 on the last entry.
source "$(dirname "$0")/lib.sh"

# 100,000 entries of ten lines. Only the last line holds "xylophone"; only the last line of the
# entry before the last holds "okapi" (the last entry of a file is never tested by the
# multi-search: no "NAME:" line follows it).
LC_ALL=C awk 'BEGIN {
  for (e = 1; e <= 100000; e++) {
    printf "NAME:\r\n   Person %d\r\nADDRESS:  Room %d, Building %d\r\n", e, e % 500, e % 7;
    printf "telephone: 040-%06d  fax: 040-%06d\r\nEDUCATION  degree %d\r\n", e, e + 1, e % 11;
    printf "DUTIES:    teaching\r\nRESEARCH:  topic %d\r\n", e % 13;
    if (e % 2) printf "** on leave\r\n"; else printf "\r\n";
    printf "e-mail: person%d@example.org\r\n", e;
    if (e == 99999) printf "TEACHING:  okapi studies\r\n";
    else if (e == 100000) printf "TEACHING:  xylophone finale\r\n";
    else printf "TEACHING:  course %d\r\n", e;
  }
}' >"$WORK/RAVELO-D.TXT"

start_shell
t0=$(date +%s%N)
run_ravelo
wait_for '\[Esc\] EXIT' 60
echo "import and first view: $((($(date +%s%N) - t0) / 1000000)) ms"
[ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq 80000000 ] || fail "RAVELO-D.RND is not 1,000,000 records"

keys End
wait_counter 1000000 10
[ "$(row 23 | sed 's/ *$//')" = "TEACHING:  xylophone finale" ] || fail "End: row 23 is $(row 23)"
keys PageUp
wait_counter 999977 10

keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'XYLOPHONE'
keys Enter
wait_gone 'SEARCH: Enter text string' 30
wait_counter 1000000 10

# From the first page, Enter goes on with the same text through the whole file.
keys Home
wait_counter 23 5
t0=$(date +%s%N)
keys Enter
wait_counter 1000000 60
echo "single search through 1,000,000 records: $((($(date +%s%N) - t0) / 1000000)) ms"

keys Home
wait_counter 23 5
multi_search_or okapi
t0=$(date +%s%N)
wait_gone 'Multi-SEARCH' 60
# The hit lies in the second half of its entry: the entry's last record is on the bottom row.
wait_counter 999990 10
echo "multi-search through 1,000,000 records: $((($(date +%s%N) - t0) / 1000000)) ms"
[ "$(row 23 | sed 's/ *$//')" = "TEACHING:  okapi studies" ] || fail "multi-search: row 23 is $(row 23)"

keys End
wait_counter 1000000 5
keys F10
wait_for 'APPENDING TEXT to file OUTPUT' 5
wait_gone 'APPENDING TEXT' 10
wait_file "$WORK/OUTPUT"
cmp <(tail -n 10 "$WORK/RAVELO-D.TXT") "$WORK/OUTPUT" || fail "OUTPUT is not the last entry:
$(od -c "$WORK/OUTPUT" | head)"

keys Escape
wait_for '^rc=0$' 10
echo "million ok"
