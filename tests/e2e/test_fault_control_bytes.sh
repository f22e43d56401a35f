#!/usr/bin/env bash
# Escape sequences and C1 bytes in the directory reach the terminal as glyphs, never as sequences:
# the pane's title and colours stay ours and the rest of the view stays on the screen.
source "$(dirname "$0")/lib.sh"

{
  printf 'NAME:\r\n'
  printf 'title \033]2;PWNED\033\\ colour \033[5;31mred\033[0m clear \033[2J csi \233 2J end\r\n'
  for i in $(seq 70); do printf 'plain line %d\r\n' "$i"; done
} >"$WORK/RAVELO-D.TXT"
start_shell
title=$(tm display-message -p -t e2e '#{pane_title}')
run_ravelo
wait_for '\[Esc\] EXIT' 10
expected='title ←]2;PWNED←\ colour ←[5;31mred←[0m clear ←[2J csi ¢ 2J end'
[ "$(row 2 | sed 's/ *$//')" = "$expected" ] || fail "row 2: $(row 2)"
[ "$(tm display-message -p -t e2e '#{pane_title}')" = "$title" ] || fail "the pane title changed"
[ "$(row 3 | sed 's/ *$//')" = "plain line 1" ] || fail "row 3 after the sequences: $(row 3)"
[ "$(row 23 | sed 's/ *$//')" = "plain line 21" ] || fail "row 23: $(row 23)"
# Row 2 is drawn in the view's own colours from its first cell to its last.
line=$(screen_colours | sed -n 2p)
grep -q $'\e\\[5m\\|\e\\[31m' <<<"$line" && fail "row 2 took colours from the data: $(cat -v <<<"$line")"
keys Escape
wait_for '^rc=0$' 10
echo "control bytes ok"
