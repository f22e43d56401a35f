#!/usr/bin/env bash
# N back to the previous hit, and the prompts' history with the arrow keys.
source "$(dirname "$0")/lib.sh"

browse_sample

# F2 and two Enters: three hits; N goes back to the second, N again to the first.
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "hydrology"
keys Enter
wait_counter 28
keys Enter
wait_counter 33
keys Enter
first_after=$(counter)
keys N
wait_counter 33
keys N
wait_counter 28
row 23 | grep -q 'Hydrology' || fail "N did not come back to the first hit"

# ↑ at the F2 prompt recalls the last text; Enter searches for it from the view.
keys F2
wait_for 'SEARCH: Enter text string' 5
keys Up
wait_for '^.{19}hydrology *$' 5
keys Enter
wait_counter 33
[ "$first_after" != 33 ] || fail "the third Enter did not move"

keys Escape
wait_for '^rc=0$' 10
echo "filter ok"
