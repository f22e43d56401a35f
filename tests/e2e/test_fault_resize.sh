#!/usr/bin/env bash
# The terminal shrunk to 40 x 10 and back to 80 x 25 while browsing, with the search panel open and
# in the help window: no crash, the message while too small, the whole screen back afterwards.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 10
wait_for '(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day' 5  # the date comes with the first idle poll

# The picture without the clock (row 25, columns 1 to 8), in text and in colours.
picture() {
  screen | sed '25s/^.\{8\}/--:--:--/'
  screen_colours | head -n 24
}

# pictured PICTURE: the picture is that; when not, says how it differs.
pictured() {
  local now
  now=$(picture)
  [ "$now" = "$1" ] && return 0
  diff <(echo "$1") <(echo "$now") | cat -v | head -n 20 >"$WORK/picture.diff"
  return 1
}

# shrink_and_back WHAT: the screen after the round trip is the screen before it.
shrink_and_back() {
  local what=$1 before
  before=$(picture)
  tm resize-window -t e2e -x 40 -y 10
  wait_for 'ravelo needs a terminal' 5
  screen | tr '\n' ' ' | tr -s ' ' | grep -q 'at least 80x24' || fail "$what: message: $(screen)"
  [ "$(tm display-message -p -t e2e '#{window_width}x#{window_height}')" = 40x10 ] ||
    fail "$what: the window did not shrink"
  tm resize-window -t e2e -x 80 -y 25
  wait_gone 'ravelo needs a terminal' 5
  poll_until 2 pictured "$before" ||
    fail "$what: the screen differs after the resize:
$(cat "$WORK/picture.diff")"
  [ -n "$(ravelo_pid)" ] || fail "$what: ravelo is gone"
  echo "$what: message while small, screen back"
}


shrink_and_back browsing
keys PageDown
wait_for '^ ?46 ' 5

keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'quill'
wait_for 'quill' 5
shrink_and_back "search panel"
# The prompt still takes keys: the search runs and finds the text.
keys Enter
wait_gone 'SEARCH: Enter text string' 5
grep -qi 'quill' <<<"$(row 23)" || fail "the search after the resize did not land: $(row 23)"

keys F1
wait_for 'When Done' 5
shrink_and_back "help window"
keys F1
wait_gone 'When Done' 5

# Shrunk and left small, the program goes on underneath: keys act, and the view shows them once
# the window is large again.
tm resize-window -t e2e -x 40 -y 10
wait_for 'ravelo needs a terminal' 5
keys End
# Nothing shows that the key was taken: give a wrong redraw the time to show.
wait_still 0.3
screen | grep -q '\[Esc\] EXIT' && fail "the view was drawn into a window too small for it"
tm resize-window -t e2e -x 80 -y 25
lines=$(text_lines)
wait_for "^ ?$lines " 5

keys Escape
wait_for '^rc=0$' 10

# Started in a window too small: the message first, the whole screen once it is large enough.
tm resize-window -t e2e -x 40 -y 10
run_ravelo
wait_for 'ravelo needs a terminal' 10
tm resize-window -t e2e -x 80 -y 25
wait_for '\[Esc\] EXIT' 10
[ "$(counter)" = 23 ] || fail "started small: counter $(counter)"
keys Escape
wait_for '^rc=0$' 10
echo "resize ok"
