#!/usr/bin/env bash
# Ctrl-Z in an interactive shell: the program stops with the terminal given back to the shell
# (its line mode and echo, the shell's screen); after fg the whole screen is there again, a
# prompt keeps what was typed into it, and leaving puts the shell's cursor back where fg left it.
# Killed after bg, it ends as a background job.
source "$(dirname "$0")/lib.sh"

# Run as a command of its own: in a list, the shell would go on with the list once it stops.
with_sample
start_shell
keys "clear" Enter
keys "'$RAVELO_BIN'" Enter
wait_for '\[Esc\] EXIT' 10
keys PageDown
wait_counter 46
# The date is drawn in every other second only: wait for it on row 25, or "before" may lack it.
wait_row 25 'day .* [0-9]{4} *$' 3

same_but_clock() { [ "$(screen | sed '25s/^.\{8\}/--:--:--/')" = "$1" ]; }

stopped_and_back() {
  local what=$1 before
  before=$(screen | sed '25s/^.\{8\}/--:--:--/')
  keys C-z
  wait_for 'Stopped' 5
  wait_gone '\[Esc\] EXIT' 5
  # The shell reads lines again: a command typed now is echoed and runs.
  keys 'stty -a | tr " " "\n" | grep -x -e -icanon -e echo -e icanon | sort | tr "\n" " "; echo' Enter
  wait_for '^echo icanon *$' 5
  keys 'clear; fg' Enter
  poll_until 3 same_but_clock "$before" || fail "$what: the screen after fg differs:
$(diff <(echo "$before") <(screen | sed '25s/^.\{8\}/--:--:--/') | head -n 20)"
  echo "$what: stopped and drawn again"
}

stopped_and_back "the view"
keys Down
wait_counter 47

keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'quil'
wait_for 'quil' 5
stopped_and_back "the search prompt"
# The prompt goes on with its text: one more letter and Enter search for "quill".
keys -l 'l'
keys Enter
wait_gone 'SEARCH: Enter text string' 5
grep -qi 'quill' <<<"$(row 23)" || fail "the search after fg did not find quill: $(row 23)"

keys Escape
wait_gone '\[Esc\] EXIT' 10
keys 'echo "rc=$?"' Enter
wait_for '^rc=0$' 10
# The shell's cursor is where fg left it: its prompt comes below what fg printed, not over it.
row 1 | grep -q 'echo "rc=' && fail "leaving put the shell's prompt on its first row: $(row 1)"

# Stopped, sent on in the background, then killed: it must end, not stop again on the terminal.
keys "clear" Enter
keys "'$RAVELO_BIN'" Enter
wait_for '\[Esc\] EXIT' 10
pid=$(ravelo_pid)
keys C-z
wait_for 'Stopped' 5
# Once it has run again (its count of context switches moved) it has taken the SIGCONT, whatever
# it does then; bash's line that says it went on may be written over by ravelo's own output.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
ran=$(switches)
keys 'clear; bg' Enter
wait_until "ravelo to go on in the background" 5 eval '[ "$(switches)" != "$ran" ]'
# Its next change of the terminal's modes may stop it again (SIGTTOU), as any full-screen program
# in the background; bash adds the SIGCONT to a kill only for a job it already knows is stopped,
# so once it has stopped, bash is asked for its jobs before the kill.
state() { awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null; }
if poll_until 2 eval '[ "$(state)" = T ]'; then
  keys 'clear; jobs' Enter
  wait_for 'Stopped' 5
fi
keys 'kill %1' Enter
wait_until "the killed background ravelo to end" 5 process_ended "$pid"
keys 'jobs; echo "jobs done"' Enter
wait_for '^jobs done$' 5
screen | grep -q 'Terminated' || fail "a killed background ravelo did not end: $(screen | grep -v '^$' | tail -n 3)"
echo "suspend ok"
