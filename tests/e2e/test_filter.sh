#!/usr/bin/env bash
# N back to the previous hit, the prompts' history with the arrow keys, and the filtered view:
# the count as letters are typed, only the entries that hold the text, narrowing, and Esc back
# to the whole directory with the same record at the bottom; F2 inside the view finds only what
# the entries shown hold; the help window lists these keys;
# row 25 names a filter typed in Han as it was written, cut by cells.
source "$(dirname "$0")/lib.sh"

browse_sample

# The help window tells of &, N and the prompts' history.
keys F1
wait_for 'To Read; \[F1\] When Done\.' 5
for _ in 1 2 3 4 5; do keys PageDown; done
wait_for '\[&\] shows only the entries holding a text string' 5
keys PageDown
wait_for '\[N\] goes back to the previous place the last' 5
keys PageDown
wait_for 'at a search prompt bring back the text' 5
keys F1
wait_gone 'When Done' 5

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

# & with the count as the text grows: "hydro" and "hydrology" hold 6, "hydrologyx" none.
keys Home
wait_counter 23
keys '&'
wait_for 'FILTER: Show only entries holding:' 5
wait_for 'or <Enter> only for the whole directory' 5
keys -l "hydrology"
wait_for '^ {19} *6 entries hold it' 5
keys -l "x"
wait_for 'no entry holds it' 5
keys BSpace
wait_for '6 entries hold it' 5
keys Enter
wait_for '6 entries holding hydrology' 5
wait_gone 'FILTER:' 5
row 1 | grep -q '^NAME: Professor Albertine Quillfeather' || fail "the view does not start with the first entry held"
screen | sed -n 1,23p | grep -q 'Ink-Pennyworth' && fail "an entry without the text is shown"
wait_counter 36
# F2 inside the view: "gauges" stands first on a line of an entry not shown (43), then on one
# shown (83), where the search lands.
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "gauges"
keys Enter
wait_counter 83
row 23 | grep -q 'RESEARCH: Roots under rain gauges' || fail "F2 did not land on the line shown"
keys End
wait_counter 179
keys PageUp
wait_counter 115
bottom=$(row 23)

# Narrowing: & professor leaves one entry.
keys '&'
wait_for 'FILTER:' 5
keys -l "professor"
wait_for '1 entry holds it' 5
keys Enter
wait_for '1 entry holding hydrology & professor' 5

# Esc goes back to the whole directory; Esc there leaves.
keys Escape
wait_for 'ravelo - staff directory browser' 5
keys '&'
wait_for 'FILTER:' 5
keys -l "hydrology"
keys Enter
wait_for '6 entries holding hydrology' 5
keys End
wait_counter 179
keys PageUp
wait_counter 115
keys Escape
wait_for 'ravelo - staff directory browser' 5
wait_counter 115
[ "$(row 23)" = "$bottom" ] || fail "Esc did not keep the bottom record at the bottom"

keys Escape
wait_for '^rc=0$' 10

# In a UTF-8 locale row 25 shows the filter text as typed, not its romanization ("mo"); a text
# wider than the status text loses the whole character that would not fit.
mkdir "$WORK/han"
cp "$E2E_ROOT/tests/e2e/fixtures/han-names.txt" "$WORK/han/RAVELO-D.TXT"
run_ravelo --quick "'$WORK/han'"
wait_for '\[Esc\] EXIT' 10
keys '&'
wait_for 'FILTER:' 5
keys -l "莫"
wait_for '3 entries hold it' 5
keys Enter
wait_row 25 '^.{9}3 entries holding 莫 {19}' 5
row 25 | grep -q 'holding mo' && fail "row 25 shows the romanized text"
keys Escape
wait_for 'ravelo - staff directory browser' 5
keys '&'
wait_for 'FILTER:' 5
keys -l "莫言莫言莫言莫言莫言莫"
wait_for '1 entry holds it' 5
keys Enter
# 16 cells of words and ten characters of two reach column 45; the eleventh is left off whole.
wait_row 25 '^.{9}1 entry holding (莫言){5} +[A-Z]' 5
keys Escape
wait_for 'ravelo - staff directory browser' 5
keys Escape
wait_for '^rc=0$' 10
echo "filter ok"
