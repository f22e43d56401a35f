#!/usr/bin/env bash
# Ctrl-Z typed while a search runs is not dropped with the keys typed meanwhile: it stops the
# program once the search is done, and fg brings the found view back. Sent in one piece with
# the Enter that starts the search, it is there before the search begins.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell
keys "clear" Enter
keys "'$RAVELO_BIN' --quick" Enter
wait_for '\[Esc\] EXIT' 10
for kind in single multi; do
  if [ "$kind" = single ]; then
    keys F2
    wait_for 'SEARCH: Enter text string' 5
    keys -l typography
    keys Enter C-z
  else
    keys F5
    wait_for 'Multi-SEARCH:' 5
    keys 1
    wait_for 'OR: Enter text strings' 5
    keys -l typography
    keys Enter
    keys Enter C-z
  fi
  wait_for 'Stopped' 5
  wait_gone '\[Esc\] EXIT' 5
  keys 'clear; fg' Enter
  wait_for '\[Esc\] EXIT' 5
  screen | grep -qi 'typography' || fail "$kind: the found view is not back"
  echo "$kind search: Ctrl-Z with its Enter stopped the program; fg brought the view back"
done
keys Escape
wait_gone '\[Esc\] EXIT' 10
[ -z "$(ravelo_pid)" ] || fail "ravelo still runs after Esc"
echo "suspend during a search ok"
