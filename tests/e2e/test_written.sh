#!/usr/bin/env bash
# A UTF-8 directory is shown as written: "Григорий Кудряшов" and "田中 学" on their rows, each Han
# character two cells wide (35 of them and a tail of ASCII fill the 80 columns exactly, and the
# row below stays in place), zero-width and direction controls left out; a search colours the
# characters as written that matched; F10 writes the lines as written; --find prints them; and
# under LANG=C the same files show the romanized records.
source "$(dirname "$0")/lib.sh"

han35=$(printf '田%.0s' $(seq 35))
{
  for n in 1 2 3 4 5 6 7 8 9 10 11 12; do
    printf 'NAME: Person %s\nADDRESS:\n  %s Main Street\ntelephone: 040-%s\n\n' "$n" "$n" "$n"
  done
  printf 'NAME: Григорий Кудряшов\nADDRESS:\n  Москва\n\n'
  printf 'NAME: 田中 学\n%sABCDEFGHIJKL\nbelow the wide row\nzero\xe2\x80\x8bwidth \xe2\x80\xaeRTL\xe2\x80\xac end\n\n' "$han35"
} >"$WORK/RAVELO-D.TXT"
grig=$(grep -n 'Григорий' "$WORK/RAVELO-D.TXT" | cut -d: -f1)
tanaka=$(grep -n '田中 学' "$WORK/RAVELO-D.TXT" | cut -d: -f1)

start_shell
run_ravelo --quick
wait_for '\[Esc\] EXIT' 10
[ -s "$WORK/RAVELO-D.UTF" ] || fail "no RAVELO-D.UTF beside the record file"

# End: Tanaka's entry and its blank line at the bottom of the view.
press End $((tanaka + 4))
row 22 | grep -q '^zerowidth RTL end *$' || fail "the controls were not left out: $(row 22 | od -c | head -3)"
row 21 | grep -q '^below the wide row *$' || fail "the row after the wide one moved"
row 20 | grep -q "^${han35}ABCDEFGHIJ\$" || fail "35 wide characters did not take 70 columns:
$(row 20)"
row 19 | grep -q '^NAME: 田中 学 *$' || fail "田中 学 not shown as written"
row 15 | grep -q '^NAME: Григорий Кудряшов *$' || fail "Григорий Кудряшов not shown as written"
# Scrolled by one line, the wide row moves up whole.
press Up $((tanaka + 3))
row 21 | grep -q "^${han35}ABCDEFGHIJ\$" || fail "the wide row did not move up whole: $(row 21)"
row 22 | grep -q '^below the wide row *$' || fail "the row after the wide one is not below it"

# The search finds the romanized record and colours the Cyrillic word that gave it.
keys Home
wait_counter 23
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "kudrasov"
keys Enter
wait_counter "$grig"
screen_colours | sed -n 23p | grep -q $'\e\\[95mКудряшов\e\\[97m' ||
  fail "the hit is not on Кудряшов:
$(screen_colours | sed -n 23p | cat -v)"
screen_colours | sed -n 23p | grep -q $'\e\\[95mГригорий' && fail "Григорий coloured as a hit"

# F10 inside the entry: the entry as written.
press Down $((grig + 1))
keys F10
wait_for 'APPENDING TEXT' 5
wait_gone 'APPENDING TEXT' 5
expected=$(printf 'NAME: Григорий Кудряшов\r\nADDRESS:\r\n  Москва\r\n\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$WORK/OUTPUT")" = "$expected" ] || fail "OUTPUT is not as written:
$(od -An -c <"$WORK/OUTPUT")"

# The prompt shows what is typed as written; Backspace takes é, its mark with it.
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "田中 Кудé"
wait_for ' 田中 Кудé *$' 5
keys BSpace
wait_for ' 田中 Куд *$' 5
# The cursor stands behind it: four columns for 田中, one for the blank, three for Куд.
prompt_col=$(screen | grep -n ' 田中 Куд *$' | head -1 | cut -d: -f1)
start=$(screen | sed -n "${prompt_col}p" | sed 's/田中.*//' | wc -c)
[ "$(tm display -p -t e2e '#{cursor_x}')" = "$((start - 1 + 8))" ] ||
  fail "the cursor is at $(tm display -p -t e2e '#{cursor_x}'), not behind Куд"
keys Escape
wait_gone ' 田中 Куд *$' 5
keys Enter
wait_gone 'SEARCH: Enter text string' 5
keys Escape
wait_for '^rc=0$' 10

# --find prints the lines as written, or the records' bytes under LANG=C.
out=$(cd "$WORK" && "$RAVELO_BIN" --find kudrasov)
[ "$(printf '%s\n' "$out" | head -1)" = "NAME: Григорий Кудряшов" ] || fail "--find: $out"
out=$(cd "$WORK" && LC_ALL=C LANG=C "$RAVELO_BIN" --find kudrasov | head -1)
[ "$out" = "NAME: Grigorij Kudrasov" ] || fail "--find under LANG=C: $out"

# LANG=C: the romanized records, as ever.
run_line "LANG=C LC_ALL=C '$RAVELO_BIN' --quick"
wait_for '\[Esc\] EXIT' 10
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "kudrasov"
keys Enter
wait_counter "$grig"
row 23 | grep -q '^NAME: Grigorij Kudrasov *$' || fail "LANG=C does not show the records"
keys Escape
wait_for '^rc=0$' 10
echo "written ok"
