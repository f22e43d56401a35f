#!/usr/bin/env bash
# The record file truncated by another program to a few records while the view is at its end:
# the rows past the new end are empty, nothing crashes and the keys go on working.
source "$(dirname "$0")/lib.sh"

browse_sample
lines=$(text_lines)
first=$(head -c 80 "$WORK/RAVELO-D.RND" | sed 's/ *$//')
second=$(head -c 160 "$WORK/RAVELO-D.RND" | tail -c 80 | sed 's/ *$//')

blank_rows() { # blank_rows FROM TO: those view rows show nothing
  local r
  for ((r = $1; r <= $2; r++)); do
    [ -z "$(row "$r" | tr -d ' ')" ] || fail "row $r is not empty: $(row "$r")"
  done
}

press End "$lines"
truncate -s $((5 * 80)) "$WORK/RAVELO-D.RND"
# Reads look at the file's length again only when a tenth of a second has passed since they last
# did: no key for longer than that, so that the next redraw sees the cut.
silence 0.3
press Up $((lines - 1))
blank_rows 1 23
# Every record of the view now lies past the end: the end check takes each Down back, and takes
# one more after Page Up and Page Down, as at the end of any file.
press Down $((lines - 1))
press PageUp $((lines - 1 - 24))
blank_rows 1 23
press Home 23
[ "$(row 1 | sed 's/ *$//')" = "$first" ] || fail "row 1 after Home: $(row 1)"
[ "$(row 2 | sed 's/ *$//')" = "$second" ] || fail "row 2 after Home: $(row 2)"
blank_rows 6 23
press PageDown 23
press End "$lines"
blank_rows 1 23

# A search wraps round the short file and finds a text of its second record.
word=$(awk '{print $1; exit}' <<<"$second")
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "$word"
keys Enter
wait_gone 'SEARCH: Enter text string' 5
wait_counter 23
[ "$(row 2 | sed 's/ *$//')" = "$second" ] || fail "row 2 after the search: $(row 2)"

# Fewer records than a page: the keys followed by the end check keep the first page, however
# often the last read went past the end.
press Home 23
press Home 23
press PageUp 23
keys F1
wait_for 'When Done' 5
keys Enter
wait_gone 'When Done' 5
wait_counter 23
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'nowhere at all'
keys Enter
wait_for 'text string not found' 10
wait_gone 'text string not found' 10
wait_counter 23
[ "$(row 1 | sed 's/ *$//')" = "$first" ] || fail "row 1 after the failed search: $(row 1)"
blank_rows 6 23
keys F10
wait_for 'APPENDING TEXT' 5
wait_gone 'APPENDING TEXT' 10
wait_counter 23
[ -s "$WORK/OUTPUT" ] || fail "F10 on five records saved nothing"
rm "$WORK/OUTPUT"
echo "cut below a page: Page Up, F1, F2 and F10 keep the first page"

# Cut to nothing: F10 finds no entry and makes no OUTPUT.
truncate -s 0 "$WORK/RAVELO-D.RND"
silence 0.3
press Home 23
press PageUp 23
blank_rows 1 23
keys F10
wait_for 'APPENDING TEXT' 5
wait_gone 'APPENDING TEXT' 10
wait_counter 23
[ ! -e "$WORK/OUTPUT" ] || fail "F10 on an empty record file made OUTPUT"
echo "cut to nothing: F10 makes no OUTPUT"

keys Escape
wait_for '^rc=0$' 10
[ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq 0 ] || fail "the record file was written to"
echo "truncate ok"
