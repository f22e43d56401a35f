#!/usr/bin/env bash
# The first view with its colours, the menu and a ticking clock; a walk through the keys on the
# sample directory; the screen for a record file without a record and the Enter that closes it.
source "$(dirname "$0")/lib.sh"

browse_sample
lines=$(text_lines)

# Labels in yellow on black, the rest bright white on blue, the menu's fields in their colours.
first=$(screen_colours | sed -n 5p)
grep -q $'\e\\[93m\e\\[40mNAME:' <<<"$first" || fail "row 5 label colours: $(cat -v <<<"$first")"
star=$(screen_colours | sed -n 2p)
grep -q $'\e\\[96m\\*\\* All names' <<<"$star" || fail "** line: $(cat -v <<<"$star")"
view=$(screen_colours | sed -n 1p)
grep -q $'\e\\[97m\e\\[44m' <<<"$view" || fail "view colours: $(cat -v <<<"$view")"
menu=$(screen_colours | sed -n 24p)
grep -q $'\e\\[30m\e\\[42m \\[F1\\] ' <<<"$menu" || fail "menu colours: $(cat -v <<<"$menu")"
[ "$(counter)" = 23 ] || fail "counter $(counter)"
row 24 | grep -q '\[F1\] HELP  \[F2\] Search  \[F5\] Multi-Search  \[Enter\] More  \[Esc\] EXIT' ||
  fail "menu text"
row 25 | grep -Eq '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ' || fail "clock"
# The date is written during even seconds only.
wait_for '(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day +[0-9]+ [A-Z][a-z]+ 20[0-9][0-9] *$' 3
t1=$(row 25 | cut -c1-8)
clock_moved() { [ "$(row 25 | cut -c1-8)" != "$t1" ] && row_matches 25 '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] '; }
wait_until "the clock to tick on from $t1" 2 clock_moved

press Down 24
press Up 23
press Up 23
press PageDown 46
press PageUp 23
press End "$lines"
press Down $((lines + 1))
row 23 | grep -q '^ *$' || fail "row past the end is not blank"
press Down $((lines + 1))
press Up "$lines"
press Home 23
press Enter 23
keys Escape
wait_for '^rc=0$' 10

# The label rules on lines that the sample no longer holds: a "**" line with a label is light cyan
# on black throughout; "Name:" is no label; a label in mid-line is stamped over the row's start.
rules=$(mktemp -d -p "$WORK")
cat "$E2E_ROOT/examples/RAVELO-D.TXT" "$E2E_ROOT/tests/e2e/fixtures/label-rules.txt" >"$rules/RAVELO-D.TXT"
tm send-keys -t e2e "cd '$rules'" Enter
run_ravelo
wait_for '\[Esc\] EXIT' 10
press End $((lines + 3))
row_colours() { tm capture-pane -p -e -t e2e -S $(($1 - 1)) -E $(($1 - 1)); }
grep -q $'^\e\\[96m\e\\[40m\\*\\* DUTIES: also runs the departmental seminar series this year *$' \
  <<<"$(row_colours 21)" || fail "** line with a label: $(row_colours 21 | cat -v)"
grep -q $'^\e\\[97m\e\\[44mName: Ms\\. Marigold Featherstonehaugh-Pike (visiting until the end of June) *$' \
  <<<"$(row_colours 22)" || fail "Name: line: $(row_colours 22 | cat -v)"
grep -q $'^\e\\[93m\e\\[40mNAME:\e\\[97m\e\\[44morm for a new entry begins with the label NAME: followed' \
  <<<"$(row_colours 23)" || fail "label in mid-line: $(row_colours 23 | cat -v)"
keys Escape
wait_for '^rc=0$' 10

# A record file without one whole record gets its own screen; Enter returns through the curtain,
# status 1.
small=$(mktemp -d -p "$WORK")
head -c 79 /dev/zero | tr '\0' ' ' >"$small/RAVELO-D.RND"
tm send-keys -t e2e "cd '$small'" Enter
run_ravelo
wait_for '^HIT ENTER TO RETURN\?' 10
row 1 | grep -q '^THE DIRECTORY IS EMPTY' || fail "title"
row 3 | grep -q '^RAVELO-D.RND holds no whole record' || fail "why"
keys Enter
wait_for '^rc=1$' 10
echo "browse ok"
