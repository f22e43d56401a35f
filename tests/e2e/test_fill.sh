#!/usr/bin/env bash
# --fill in a 100 x 50 pane: 48 rows of records, the menu and counter on line 49, the clock on
# line 50, 80 columns centred; Page Down and Page Up move 48; a resize keeps the bottom record;
# RAVELO='--quick --fill' does the same, --no-fill gives the screen of 25 back; at 80 x 24 it is
# the screen of 25 without its last row, as without --fill.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell "$WORK" 100 50
# The line counter on the pane's line N, the screen's left margin stripped.
counter_at() { screen | sed -n "${1}p" | awk '{print $1}'; }
wait_counter_at() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(counter_at "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "the counter on line $1 is '$(counter_at "$1")', not $2"
}
record() { sed -n "${1}p" "$WORK/RAVELO-D.TXT" | tr -d '\r' | sed 's/ *$//'; }
line_is() {
  local got
  got=$(screen | sed -n "${1}p" | cut -c 11- | sed 's/ *$//')
  [ "$got" = "$2" ] || fail "line $1 is '$got', not '$2'"
}

run_ravelo --quick --fill
wait_counter_at 49 48
line_is 1 "$(record 1)"
line_is 48 "$(record 48)"
screen | sed -n 49p | grep -q '\[F1\] HELP .*\[Esc\] EXIT' || fail "line 49 is not the menu"
screen | sed -n 50p | grep -Eq '^ {10}[0-2][0-9]:[0-5][0-9]:[0-5][0-9]  ravelo' || fail "line 50: $(screen | sed -n 50p)"

keys PageDown
wait_counter_at 49 96
line_is 1 "$(record 49)"
line_is 48 "$(record 96)"
keys PageUp
wait_counter_at 49 48
keys PageDown
wait_counter_at 49 96

# Smaller, then larger: the bottom record stays where it was.
tm resize-window -t e2e -x 100 -y 30
wait_counter_at 29 96
line_is 28 "$(record 96)"
line_is 1 "$(record 69)"
keys PageDown
wait_counter_at 29 124
keys PageUp
wait_counter_at 29 96
tm resize-window -t e2e -x 100 -y 50
wait_counter_at 49 96
line_is 1 "$(record 49)"
keys Escape
wait_for '^rc=0' 10

# RAVELO gives the defaults, the command line takes them back.
run_line "RAVELO='--quick --fill' '$RAVELO_BIN'"
wait_counter_at 49 48
keys Escape
wait_for '^rc=0' 10
run_line "RAVELO='--quick --fill' '$RAVELO_BIN' --no-fill"
wait_counter_at 36 23  # the screen of 25, centred: its row 24 on line 12 + 24
keys Escape
wait_for '^rc=0' 10
run_line "RAVELO='--fil' '$RAVELO_BIN'"
wait_for '^rc=2' 10
screen | grep -q "in the environment variable RAVELO: '--fil' is not an option" || fail "no message for a bad RAVELO"

# 80 x 24: the screen of 25 without its last row, as without --fill.
tm resize-window -t e2e -x 80 -y 24
run_ravelo --quick --fill
wait_counter_at 24 23
line_is_80() { [ "$(screen | sed -n "${1}p" | sed 's/ *$//')" = "$2" ] || fail "80x24 line $1: $(screen | sed -n "${1}p")"; }
line_is_80 23 "$(record 23)"
keys PageDown
wait_counter_at 24 46
keys Escape
wait_for '^rc=0' 10
echo "ok: --fill takes the window's rows, pages by them and keeps the bottom record on a resize"
