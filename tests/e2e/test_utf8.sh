#!/usr/bin/env bash
# A directory in UTF-8 with Unix line ends: the screen shows "José Müller", F2 "MULLER" finds it
# (case and accents do not matter) with "Müller" highlighted, F5 with the AND terms "cafe" and
# "zoe" passes over an entry with Zoë alone to the one with Café and Zoë, a typed "Łukasz" finds
# the imported "Lukasz" (the browser loading ICU's transliterators only then), and F10 writes
# OUTPUT in UTF-8; under LANG=C the same record file shows look-alikes and F10 writes the code
# page 437 bytes.
source "$(dirname "$0")/lib.sh"

{
  printf 'Staff directory: who? ask the office ⌂\n'
  for n in 1 2 3 4 5 6; do
    printf 'NAME: Person %s\nADDRESS:\n  %s Main Street\ntelephone: 040-%s\nDUTIES:\n\n' "$n" "$n" "$n"
  done
  printf 'NAME: José Müller\nADDRESS:\n  Straße 5\nZoë Søren Ørsted\n\n'
  printf 'NAME: Δημήτρης Παπαδόπουλος\nADDRESS:\n  Иван Петрович Сидоров, 王伟\n\n'
  for n in 7 8 9 10 11; do
    printf 'NAME: Person %s\nADDRESS:\n  %s Main Street\ntelephone: 040-%s\nDUTIES:\n\n' "$n" "$n" "$n"
  done
  printf 'NAME: Chloé Zoë Durand\nADDRESS:\n  Café de la Gare\n\n'
  printf 'NAME: Łukasz Nowak\nwork\n'
} >"$WORK/RAVELO-D.TXT"
jose=$(grep -n 'José' "$WORK/RAVELO-D.TXT" | cut -d: -f1)
chloe=$(grep -n 'Chloé' "$WORK/RAVELO-D.TXT" | cut -d: -f1)
lukasz=$(grep -n 'Łukasz' "$WORK/RAVELO-D.TXT" | cut -d: -f1)
greek=$(grep -n 'Δημήτρης' "$WORK/RAVELO-D.TXT" | cut -d: -f1)

start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 10
# ICU's transliterators are loaded by what romanizes: the import's helpers, not the browser,
# until a typed text needs them (Łukasz, below). A sanitizer build links them from the start.
pid=$(ravelo_pid)
[ -n "$pid" ] && [ -r "/proc/$pid/maps" ] || fail "no ravelo process to look at"
lazy_icu=1
grep -qa __asan_init "$RAVELO_BIN" && lazy_icu=0
if [ "$lazy_icu" = 1 ] && grep -q libicui18n "/proc/$pid/maps"; then
  fail "the browser loaded libicui18n at start"
fi

keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "MULLER"
keys Enter
wait_counter "$jose"
row 23 | grep -q '^NAME: José Müller *$' || fail "José Müller not on row 23"
# The six cells of "Müller" in light magenta, and the view's white from the next cell on.
screen_colours | sed -n 23p | grep -q $'\e\\[95mMüller\e\\[97m' ||
  fail "the hit is not in light magenta:
$(screen_colours | sed -n 23p | cat -v)"

# The AND terms: José's entry holds Zoë but no Café; Chloé's holds both, in its first half, so its
# "NAME:" record comes to row 1.
keys F5
wait_for 'Press: \[1\] = OR' 5
keys 2
wait_for 'AND: Enter text strings' 5
keys -l "cafe"
keys Enter
keys -l "zoe"
keys Enter Enter
wait_counter $((chloe + 22))
row 1 | grep -q '^NAME: Chloé Zoë Durand *$' || fail "Chloé's entry not on row 1"
screen_colours | sed -n 1p | grep -q $'\e\\[91mZoë' || fail "the AND term zoe not in light red"
screen_colours | sed -n 3p | grep -q $'\e\\[91mCafé' || fail "the AND term cafe not in light red"
keys Home
wait_counter 23
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "MULLER"
keys Enter
wait_counter "$jose"

# Into the entry, then F10: its lines in UTF-8, as written.
press Down $((jose + 1))
press Down $((jose + 2))
press Down $((jose + 3))
row 23 | grep -q "^Zoë Søren Ørsted *$" || fail "the line is not shown as written"
keys F10
wait_for 'APPENDING TEXT' 5
wait_gone 'APPENDING TEXT' 5
expected=$(printf "NAME: José Müller\r\nADDRESS:\r\n  Straße 5\r\nZoë Søren Ørsted\r\n\r\n" | od -An -tx1)
[ "$(od -An -tx1 <"$WORK/OUTPUT")" = "$expected" ] || fail "OUTPUT in UTF-8 differs:
$(od -An -c <"$WORK/OUTPUT")"

keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "Łukasz"
keys Enter
wait_counter "$lukasz"
row 23 | grep -q '^NAME: Łukasz Nowak *$' || fail "Łukasz did not find Łukasz"
grep -q libicui18n "/proc/$pid/maps" || fail "a typed Ł was romanized without libicui18n"

# Greek typed finds the Greek name, and the prompt shows it as typed.
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "Παπαδόπουλος"
wait_for ' Παπαδόπουλος *$' 5
keys Enter
wait_counter "$greek"
row 23 | grep -q '^NAME: Δημήτρης Παπαδόπουλος *$' || fail "Παπαδόπουλος did not find Παπαδόπουλος"
screen_colours | sed -n 23p | grep -q $'\e\\[95mΠαπαδόπουλος' || fail "the hit is not in light magenta"
press Down $((greek + 1))
press Down $((greek + 2))
row 23 | grep -q '^  Иван Петрович Сидоров, 王伟 *$' || fail "Cyrillic and Han not shown as written"

# An emoji has no Latin form: it finds nothing, neither the "?" of the first line nor its ⌂ (the
# byte that stands for the emoji in the typed text).
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "😀"
keys Enter
wait_for 'text string not found' 5
wait_gone 'text string not found' 10
keys Escape
wait_for '^rc=0$' 10

# LANG=C: the same records, shown as ASCII look-alikes; OUTPUT gets the record bytes.
rm "$WORK/OUTPUT"
run_line "LANG=C LC_ALL=C '$RAVELO_BIN'"
wait_for '\[Esc\] EXIT' 10
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l "Müller"
keys Enter
wait_counter "$jose"
row 23 | grep -q '^NAME: Jose Muller *$' || fail "a typed Müller under LANG=C did not find it"
press Down $((jose + 1))
keys F10
wait_for 'APPENDING TEXT' 5
wait_gone 'APPENDING TEXT' 5
expected=$(printf 'NAME: Jos\202 M\201ller\r\nADDRESS:\r\n  Stra\341e 5\r\nZo\211 Soren Orsted\r\n\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$WORK/OUTPUT")" = "$expected" ] || fail "OUTPUT under LANG=C differs:
$(od -An -tx1 <"$WORK/OUTPUT")"
keys Escape
wait_for '^rc=0$' 10
echo "utf-8 ok"
