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
sleep 0.3  # reads look at the file's size a few times a second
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
for ((i = 0; i < 40; i++)); do [ "$(counter)" = 23 ] && break; sleep 0.05; done
[ "$(counter)" = 23 ] || fail "the search in the short file: counter $(counter)"
[ "$(row 2 | sed 's/ *$//')" = "$second" ] || fail "row 2 after the search: $(row 2)"

keys Escape
wait_for '^rc=0$' 10
[ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq 400 ] || fail "the record file was written to"
echo "truncate ok"
