#!/usr/bin/env bash
# The keys of less in the view: / finds as F2 does and n goes on as Enter does, j k g G space b
# move, Ctrl-L draws the screen again, and q leaves with the closing curtain and status 0.
# --quick starts on the view without the intro's frames.
source "$(dirname "$0")/lib.sh"

with_sample
# Two entries whose names the search below finds on their own: F2 and / find the first, Enter and
# n go on to the second.
printf 'NAME: Dr. Perpetua Smith-Oakes\r\nADDRESS: Department of Applied Typography\r\n' \
  >>"$WORK/RAVELO-D.TXT"
printf 'NAME: Mr. Ambrose Goldsmith\r\nADDRESS: Department of Applied Typography\r\n' \
  >>"$WORK/RAVELO-D.TXT"
start_shell

view() { screen | sed -n 1,24p; }

# find KEY...: a new search for "smith" and one Enter after it, started with the keys given.
find_smith() {
  keys Home
  wait_counter 23
  keys "$@"
  wait_for 'SEARCH: Enter text string' 5
  keys -l smith
  keys Enter
  wait_gone 'SEARCH: Enter' 5
  wait_row 23 '[Ss][Mm][Ii][Tt][Hh]' 5
  wait_still
}

# next KEY: goes on with the search, and waits until the view has moved and settled.
next() {
  local was
  was=$(counter)
  keys "$1"
  wait_counter_not "$was"
  wait_still
}

run_line "script -q -c '$RAVELO_BIN --quick' '$WORK/typescript'"
wait_for '\[Esc\] EXIT' 10

find_smith F2
by_f2=$(view)
next Enter
row 23 | grep -q 'Goldsmith' || fail "Enter did not go on to the second hit: $(row 23)"
by_f2_enter=$(view)
find_smith /
[ "$(view)" = "$by_f2" ] || fail "/ found otherwise than F2:
$(diff <(echo "$by_f2") <(view))"
screen | grep -q 'Smith-Oakes' || fail "the hit is not on the screen"
next n
[ "$(view)" = "$by_f2_enter" ] || fail "n went on otherwise than Enter"

keys Home
wait_counter 23
press j 24
press j 25
press k 24
press G "$(text_lines)"
press g 23
press Space 46
press b 23

# Ctrl-L sends the whole screen again: the view written over by another program comes back.
# (The clock, which ravelo moves to with short moves from where it left the cursor, may land
# inside that text: so the test waits for the view to change, not for the text whole.)
before=$(view)
view_is() { [ "$(view)" = "$1" ]; }
printf '\e[5;5Hgarbage' >"$(tm display-message -p -t e2e '#{pane_tty}')"
wait_until "the other program's text on the screen" 5 eval '! view_is "$before"'
keys C-l
poll_until 5 view_is "$before" || fail "Ctrl-L left another screen:
$(diff <(echo "$before") <(view))"

keys q
wait_for '^rc=0$' 10
# The intro's frames (its dotted block, its ░ seed) never went out; the curtain did.
grep -q '::::::::::::' "$WORK/typescript" && fail "--quick showed the intro"
grep -q '░' "$WORK/typescript" && fail "--quick showed the intro's first frames"
echo "less keys ok"

# Without --quick, q leaves with the curtain as Esc does: its frames go out before the end.
run_line "script -q -c '$RAVELO_BIN' '$WORK/typescript2'"
wait_for '\[Esc\] EXIT' 10
grep -q '::::::::::::' "$WORK/typescript2" || fail "no intro without --quick"
keys q
# A frame of the curtain: the top row black already, the middle of the view still there.
seen=0
for ((i = 0; i < 100; i++)); do
  s=$(screen)
  if [ -z "$(sed -n 1p <<<"$s" | tr -d ' ')" ] && [ -n "$(sed -n 12p <<<"$s" | cut -c 20-60 | tr -d ' ')" ]; then
    seen=1
    break
  fi
  sleep 0.02
done
[ "$seen" = 1 ] || fail "q left without the curtain"
wait_for '^rc=0$' 10
echo "q ok"
