#!/usr/bin/env bash
# The wheel and the mouse. --mouse in tmux with its mouse on: a wheel notch moves 3 lines, reports
# that are cut off, broken or for other buttons do nothing, a click on a key menu label is that
# key; the mouse modes are on only while ravelo owns the screen (not stopped with Ctrl-Z, not on
# the too-small screen, the failure screen, after Esc or a signal). Without --mouse, alternate
# scroll mode (1007) is set while ravelo runs and reset when it ends.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell
tm set -g mouse on

mouse_on() { [ "$(tm display-message -p -t e2e '#{mouse_sgr_flag}#{mouse_standard_flag}')" = 11 ]; }
mouse_off() { [ "$(tm display-message -p -t e2e '#{mouse_sgr_flag}#{mouse_standard_flag}')" = 00 ]; }
wait_mouse() {
  wait_until "the mouse modes to be $1" 5 "mouse_$1"
}
sgr() { keys -l $'\e[<'"$1"; }

run_ravelo --mouse
wait_for '\[Esc\] EXIT' 10
wait_mouse on
sgr '65;10;10M'
wait_counter 26
sgr '64;10;10M'
wait_counter 23
sgr '65;40;3M'
wait_counter 26
# Reports ravelo does not use, a broken one, one outside the screen and one cut off: nothing
# moves, and no stray character reaches a prompt.
sgr '0;10;10m'
sgr '2;10;10M'
sgr '65;10M'
sgr '65;10;30M'
sgr '65;10;1'
silence 0.3  # so that the report is cut off, not run into the next key
# Keys are read in order: once the Down has moved the view by one line, every report before it has
# been taken, and none of them moved anything.
keys Down
wait_counter 27
keys F2
wait_for 'SEARCH: Enter text string' 5
read -r x y < <(tm display-message -p -t e2e '#{cursor_x} #{cursor_y}')
before=$(row $((y + 1)))
sgr '0;5;5m'
sgr '65;5;5'
silence 0.3
# The rest of a report cut off may still come: the next final byte (the x) ends it. The z after
# it is typed, where the cursor was, and nothing of the reports shows.
keys -l 'xz'
want="${before:0:x}z${before:x+1}"
wait_until "the typed z at the prompt" 5 row_is $((y + 1)) "$want"
screen | grep -q 'SEARCH: Enter text string' || fail "the prompt went"
screen | grep -q '65' && fail "a report's bytes reached the prompt"
keys BSpace Enter
wait_for '\[Esc\] EXIT' 5

# A window too small: the mouse is the user's until it is large enough again.
tm resize-window -t e2e -x 70 -y 20
wait_for 'needs a terminal of at least 80x24' 5
wait_mouse off
tm resize-window -t e2e -x 80 -y 25
wait_for '\[Esc\] EXIT' 5
wait_mouse on

# A click on [F1] HELP opens the help, on [Esc] EXIT leaves.
sgr '0;12;24M'
wait_for '\* +HELP +\*' 5
keys F1
wait_gone '\* +HELP +\*' 10
sgr '0;70;24M'
wait_for '^rc=0$' 10
wait_mouse off

# A signal restores the terminal with the mouse given back.
run_ravelo --mouse
wait_for '\[Esc\] EXIT' 10
wait_mouse on
kill -TERM "$(ravelo_pid)"
wait_for '^rc=143$' 10
wait_mouse off

# The failure screen gives the mouse back at once: a wheel notch must not answer it.
mkdir "$WORK/OUTPUT"
run_ravelo --mouse
wait_for '\[Esc\] EXIT' 10
keys F10
wait_for 'Hit any key to return to system' 10
wait_mouse off
keys Enter
wait_for '^rc=1$' 10
rmdir "$WORK/OUTPUT"

# Without --mouse: alternate scroll on while ravelo runs, off at its end; the mouse stays
# tmux's.
run_line "script -q -c '$RAVELO_BIN --quick' '$WORK/typescript'"
wait_for '\[Esc\] EXIT' 10
mouse_off || fail "mouse reports asked for without --mouse"
keys Escape
wait_for '^rc=0$' 10
grep -q $'\e\\[?1007h' "$WORK/typescript" || fail "alternate scroll never set"
tail -c 300 "$WORK/typescript" | grep -q $'\e\\[?1007l' || fail "alternate scroll not reset at the end"
grep -q $'\e\\[?1000h' "$WORK/typescript" && fail "mouse reports asked for without --mouse"

# Ctrl-Z gives the mouse back while stopped. Run as a command of its own: in a list, the shell
# would go on with the list once it stops.
keys "clear" Enter
keys "'$RAVELO_BIN' --mouse" Enter
wait_for '\[Esc\] EXIT' 10
wait_mouse on
keys C-z
wait_for 'Stopped' 5
wait_mouse off
keys 'clear; fg' Enter
wait_for '\[Esc\] EXIT' 10
wait_mouse on
sgr '65;10;10M'
wait_counter 26
keys Escape
wait_gone '\[Esc\] EXIT' 10
wait_mouse off
echo "mouse ok"
