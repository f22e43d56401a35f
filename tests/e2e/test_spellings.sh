#!/usr/bin/env bash
# A UTF-8 directory searched by the spellings people type: F2 "Kudryashov" finds "Григорий
# Кудряшов", shown as written with his surname highlighted; F5 with the AND terms
# "kudryashov" and "moskva" finds his entry; --find "莫" finds only the entry that holds 莫 (not
# "Mo Yan Smith"), "mueller" and "strasse" find "Müller" of "Hauptstraße", "Park" finds 박영수;
# "Tanaka", the Japanese reading of 田中, finds "田中 学", shown as written with 田中 highlighted.
source "$(dirname "$0")/lib.sh"

{
  printf 'Staff directory\n'
  for n in $(seq 1 12); do
    printf 'NAME: Person %s\nADDRESS:\n  %s Main Street\ntelephone: 040-%s\nDUTIES:\n\n' "$n" "$n" "$n"
  done
  printf 'NAME: Григорий Кудряшов\nADDRESS:\n  Москва\n\n'
  printf 'NAME: 莫言\n\nNAME: Mo Yan Smith\n\nNAME: 박영수\n\nNAME: محمد رضایی\n\n'
  printf 'NAME: Hans Müller\n  Hauptstraße 5\n\n'
  printf 'NAME: 田中 学\nADDRESS:\n  東京都\n\n'
  for n in $(seq 13 16); do printf 'NAME: Person %s\nADDRESS:\n  %s Main Street\n\n' "$n" "$n"; done
} >"$WORK/RAVELO-D.TXT"
line_of() { grep -n "$1" "$WORK/RAVELO-D.TXT" | head -n 1 | cut -d: -f1; }
kudryashov=$(line_of 'Кудряшов')

found() { "$RAVELO_BIN" --find "$1" --count "$WORK"; }
[ "$(found 'Kudryashov')" = 1 ] || fail "--find Kudryashov: $(found Kudryashov)"
[ -e "$WORK/RAVELO-D.KEY" ] || fail "the import made no search keys"
[ "$(found '莫')" = 1 ] || fail "--find 莫 found $(found '莫') entries"
LANG=C.UTF-8 "$RAVELO_BIN" --find '莫' "$WORK" | grep -q 'Smith' && fail "--find 莫 found Mo Yan Smith"
[ "$(found 'mo')" = 4 ] || fail "--find mo: $(found mo)"  # Moskva, 莫言, Mo Yan, Mohammed
for spelling in mueller strasse MULLER; do
  LANG=C.UTF-8 "$RAVELO_BIN" --find "$spelling" "$WORK" | grep -q 'Müller' ||
    fail "--find $spelling did not find Müller"
done
LANG=C.UTF-8 "$RAVELO_BIN" --find Park "$WORK" | grep -q '^NAME: ' || fail "--find Park found nothing"
[ "$("$RAVELO_BIN" --all kudryashov --all moskva --count "$WORK")" = 1 ] || fail "--all kudryashov moskva"
# Terms in another script are handed on as written, as --find's text is.
[ "$("$RAVELO_BIN" --all '莫' --count "$WORK")" = 1 ] || fail "--all 莫 found other entries"
[ "$("$RAVELO_BIN" --any '莫' --any '박영수' --count "$WORK")" = 2 ] || fail "--any 莫 박영수"
for spelling in Tanaka 'tanaka manabu' tokyo; do
  [ "$(found "$spelling")" = 1 ] || fail "--find $spelling: $(found "$spelling")"
done

start_shell
run_ravelo --quick
wait_for '\[Esc\] EXIT' 10
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "Kudryashov"
keys Enter
wait_counter "$kudryashov"
row 23 | grep -q '^NAME: Григорий Кудряшов *$' || fail "row 23 is not his NAME: line: $(row 23)"
# The spelling matched his surname: the cells of Кудряшов as written are in light magenta.
screen_colours | sed -n 23p | grep -q $'\e\\[95mКудряшов\e\\[97m' ||
  fail "the highlight is not on Кудряшов:
$(screen_colours | sed -n 23p | cat -v)"

keys F5
wait_for 'Multi-SEARCH' 5
keys 2
wait_for 'AND: Enter text strings' 5
keys -l kudryashov
keys Enter
keys -l moskva
keys Enter
keys Enter
wait_gone 'AND: Enter text strings' 10
# The entry's first half holds the hit: it shows from its top, with Moskva below it.
screen | grep -q 'Moskva\|Москва' || fail "F5 did not show Kudryashov's entry:
$(screen)"

# F2 with a Han character: only the entry that holds 莫 as written, not Москва's or Mo Yan's "mo";
# the cells of 莫 alone are highlighted, and Enter finds no other.
mo_yan=$(line_of '莫言')
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l '莫'
keys Enter
wait_counter "$mo_yan"
row 23 | grep -q '^NAME: 莫言 *$' || fail "row 23 is not the 莫言 NAME: line: $(row 23)"
screen_colours | sed -n 23p | grep -q $'\e\\[95m莫\e\\[97m言' ||
  fail "the highlight is not on 莫 alone:
$(screen_colours | sed -n 23p | cat -v)"
screen_colours | grep -q $'\e\\[95mMo' && fail "Mo Yan is highlighted"
# Enter repeats the search; F2 opens only once it is over, and its history gives 莫 back as
# written.
keys Enter
keys F2
wait_for 'SEARCH: Enter text string' 10
[ "$(counter)" = "$mo_yan" ] || fail "Enter left 莫言 for $(counter)"
keys Up
wait_for ' {5}莫 *$' 5
keys Enter
wait_gone 'SEARCH: Enter text string' 10
[ "$(counter)" = "$mo_yan" ] || fail "the recalled 莫 left 莫言 for $(counter)"

# F5 with the OR term 莫: 莫言's entry straddles the view, so the wrap finds it; 莫 is at the
# middle of its entry's text, so the view ends with the entry's last record. The term is shown
# on 莫 alone, not on the "Mo" of Москва, whose romanization holds "mo".
keys F5
wait_for 'Multi-SEARCH' 5
keys 1
wait_for 'OR: Enter text strings' 5
keys -l '莫'
keys Enter Enter
wait_counter $((mo_yan + 1))
row 22 | grep -q '^NAME: 莫言 *$' || fail "row 22 is not the 莫言 NAME: line: $(row 22)"
screen_colours | sed -n 22p | grep -q $'\e\\[92m莫\e\\[97m言' ||
  fail "the OR term is not on 莫 alone:
$(screen_colours | sed -n 22p | cat -v)"
screen_colours | grep -q $'\e\\[92mМо' && fail "the OR term 莫 is shown on Москва"
# F2 with the Japanese reading of a kanji surname: the name as written, 田中 highlighted.
tanaka=$(line_of '田中')
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l Tanaka
keys Enter
wait_counter "$tanaka"
row 23 | grep -q '^NAME: 田中 学 *$' || fail "row 23 is not the 田中 学 NAME: line: $(row 23)"
screen_colours | sed -n 23p | grep -q $'\e\\[95m田中\e\\[97m 学' ||
  fail "the highlight is not on 田中:
$(screen_colours | sed -n 23p | cat -v)"

keys Escape
wait_for '^rc=0' 10
echo "spellings ok"
