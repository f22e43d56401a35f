#!/usr/bin/env bash
# 80 x 24, the default size of most terminal windows: everything but row 25 (first view, Down, a
# search). 120 x 40: the screen centred, its row 1 on line 8 from column 21, the margin left in the
# terminal's own colours. A resize between the two draws the screen anew in the new place.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell "$WORK" 80 24
first=$(head -n 1 "$WORK/RAVELO-D.TXT" | tr -d '\r')

run_ravelo
wait_for '\[Esc\] EXIT' 10
screen | grep -q 'ravelo needs a terminal' && fail "80x24 refused"
[ "$(row 1 | sed 's/ *$//')" = "$first" ] || fail "80x24: row 1 is '$(row 1)'"
[ "$(counter)" = 23 ] || fail "80x24: counter $(counter)"
row 24 | grep -q '\[F1\] HELP .*\[Esc\] EXIT' || fail "80x24: row 24 is not the menu"
screen | grep -Eq '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ' && fail "80x24: the clock row is shown"
[ "$(tm display-message -p -t e2e '#{cursor_flag}')" = 0 ] ||
  fail "80x24: the cursor shows, though it stands on the row left out"
press Down 24
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "hydrology"
keys Enter
wait_counter 28
row 23 | grep -q 'Department of Cloud Hydrology, 14 Mistlane' || fail "80x24: hit not on row 23"

# Every cell of the margin (outside lines top+1 .. top+25, columns left+1 .. left+80) has the
# terminal's default colours: nothing was painted there.
margin_default() {
  local top=$1 left=$2
  tm capture-pane -p -e -N -t e2e | awk -v top="$top" -v left="$left" '
    function sgr(params,   n, p, i) {
      n = split(params, p, ";")
      if (params == "") { fg = 0; bg = 0; return }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (v == 0) { fg = 0; bg = 0 }
        else if (v == 39) fg = 0
        else if (v == 49) bg = 0
        else if (v == 38) { fg = 1; i += 2 }
        else if (v == 48) { bg = 1; i += 2 }
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = 1
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = 1
      }
    }
    {
      line = NR; col = 0; s = $0
      while (length(s) > 0) {
        if (match(s, /^\033\[[0-9;]*m/)) {
          sgr(substr(s, 3, RLENGTH - 3)); s = substr(s, RLENGTH + 1); continue
        }
        inside = line > top && line <= top + 25 && col >= left && col < left + 80
        if (!inside && (fg || bg)) { printf "line %d column %d painted\n", line, col + 1; bad = 1; exit }
        col++; s = substr(s, 2)
      }
    }
    END { exit bad }'
}

# The picture at 80 x 24, shifted: rows 1 to 24 on lines 8 to 31 from column 21.
small=$(screen | sed 's/ *$//')
shifted=$(sed -e 's/^./                    &/' <<<"$small")
placed() { screen | sed -n 8,31p | sed 's/ *$//'; }
placed_is() { [ "$(placed)" = "$shifted" ]; }
tm resize-window -t e2e -x 120 -y 40
poll_until 3 placed_is || fail "120x40: not drawn at line 8, column 21:
$(diff <(echo "$shifted") <(placed) | head -n 10)"
poll_until 2 row_matches 32 '^ {20}[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ' || fail "120x40: no clock on line 32"
for l in 1 7 33 40; do [ -z "$(row $l | tr -d ' ')" ] || fail "120x40: line $l is not empty"; done
margin_default 7 20 || fail "120x40: the margin is painted"

# And back: the screen moves to the top left corner, without row 25 again.
small_again() { [ "$(screen | sed 's/ *$//')" = "$small" ]; }
tm resize-window -t e2e -x 80 -y 24
poll_until 3 small_again || fail "back at 80x24: the screen differs"

# A window one row short gets the message; one larger than 80 x 25 by one each way, a margin of
# no line above and no column left (both margins round down).
tm resize-window -t e2e -x 80 -y 23
wait_for 'ravelo needs a terminal' 5
tm resize-window -t e2e -x 81 -y 26
wait_for '\[Esc\] EXIT' 5
[ "$(screen | sed -n 1,24p | sed 's/ *$//')" = "$small" ] || fail "81x26: not at the top left"
margin_default 0 0 || fail "81x26: the margin is painted"

keys Escape
wait_for '^rc=0$' 10
echo "window sizes ok"
