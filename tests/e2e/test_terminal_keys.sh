#!/usr/bin/env bash
# Keys as other terminals spell them, sent as raw bytes, under TERM=xterm-256color and TERM=xterm:
# Home as ESC[1~ and End as ESC[4~, F1 as ESC[11~; Alt+a and an unknown ESC[99~ are ignored in
# the view and at the F2 prompt, where nothing of them shows up as typed text; a flood of unknown
# sequences loses no key after it.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell
lines=$(text_lines)

raw() { tm send-keys -t e2e -H "$@"; }
home() { raw 1b 5b 31 7e; }          # ESC [ 1 ~
end() { raw 1b 5b 34 7e; }           # ESC [ 4 ~
f1() { raw 1b 5b 31 31 7e; }         # ESC [ 1 1 ~
alt_a() { raw 1b 61; }               # ESC a
unknown() { raw 1b 5b 39 39 7e; }    # ESC [ 9 9 ~

for term in xterm-256color xterm; do
  run_line "TERM=$term '$RAVELO_BIN'"
  wait_for '\[Esc\] EXIT' 10

  end
  wait_counter "$lines"
  home
  wait_counter 23

  # In the view: nothing happens, and the program is still there (an Esc would have ended it).
  keys Down
  wait_counter 24
  alt_a
  unknown
  alt_a
  keys Down
  wait_counter 25
  screen | grep -q '\[Esc\] EXIT' || fail "$term: the view is gone after Alt+a and ESC[99~"
  # A flood of unknown sequences in one write, then Down: the Down is not lost.
  flood=()
  for ((i = 0; i < 400; i++)); do flood+=(1b 5b 39 $((30 + i % 10)) 3b 35 7e); done
  raw "${flood[@]}" 1b 5b 42
  wait_counter 26

  f1
  wait_for 'To Read; \[F1\] When Done\.' 5
  f1
  wait_gone 'When Done' 5
  wait_counter 26

  # At the prompt: the typed text stays "quill", not "qu[99~ill" or empty (Esc erases the line).
  home
  wait_counter 23
  keys F2
  wait_for 'SEARCH: Enter text string' 5
  read -r x y < <(tm display-message -p -t e2e '#{cursor_x} #{cursor_y}')
  before=$(row $((y + 1)))
  want="${before:0:x}quill${before:x+5}"
  keys -l 'qu'
  alt_a
  unknown
  alt_a
  keys -l 'ill'
  poll_until 2 row_is $((y + 1)) "$want" || fail "$term: the prompt holds '$(row $((y + 1)))'"
  keys Enter
  wait_gone 'SEARCH: Enter text string' 5
  grep -qi 'quill' <<<"$(row 23)" || fail "$term: the search did not find quill: $(row 23)"
  [ "$(counter)" != 23 ] || fail "$term: the search did not move the view"

  keys Escape
  wait_for '^rc=0$' 10
  echo "$term: keys ok"
done
