#!/usr/bin/env bash
# F2 with a hit and Enter to the next; a not-found message that goes and leaves the view as it
# was; F5 3 with AND and OR terms, their colours in the view, and Enter to the next entries.
source "$(dirname "$0")/lib.sh"

browse_sample

view() { screen | sed -n 1,24p; }

keys F2
wait_for 'SEARCH: Enter text string \(line by line search only\)' 5
keys -l "hydrology"
keys Enter
wait_counter 28
row 23 | grep -q 'Department of Cloud Hydrology, 14 Mistlane' || fail "hit not on row 23"
screen_colours | sed -n 23p | grep -q $'\e\\[95mHydrology' || fail "hit not in light magenta"
keys Enter
wait_counter 33

before=$(view)
keys s
wait_for 'SEARCH:' 5
keys -l "zzqq"
keys Enter
wait_for 'text string not found\.\.\.' 5
wait_gone 'text string not found' 5
wait_still
[ "$(view)" = "$before" ] || fail "the view changed after a search that found nothing"

keys Home
wait_counter 23
keys F5
wait_for 'Press: \[1\] = OR, \[2\] = AND, \[3\] = AND\+OR, \[4\] = AND/OR' 5
keys 3
wait_for 'AND: Enter text strings, end by <Enter> only' 5
keys -l "hydrology"
keys Enter Enter
wait_for 'OR: Enter text strings, end by <Enter> only' 5
keys -l "statistics"
keys Enter Enter
# The entry that starts at record 27 holds both; its AND hit lies in its first half, so its
# "NAME:" record comes to row 1.
wait_counter 49
row 1 | grep -q '^NAME: Dr. Cordelia Fennimore-Wisp' || fail "entry not on row 1"
screen_colours | sed -n 2p | grep -q $'\e\\[91mHydrology' || fail "AND term not in light red"
screen_colours | sed -n 9p | grep -q $'\e\\[92mstatistics' || fail "OR term not in light green"
row 24 | grep -q '\[Esc\] EXIT' || fail "menu not redrawn"
keys Enter
wait_counter 85  # a hit in the second half: the entry's last record on row 23
keys Enter
wait_counter 129
keys Escape
wait_for '^rc=0$' 10
echo "search ok"
