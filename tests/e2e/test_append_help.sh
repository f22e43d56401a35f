#!/usr/bin/env bash
# F10 twice appends the entry under the bottom row to OUTPUT, byte for byte; F1 opens the help
# window, Page Down to its end shows the last line, Enter closes it and the view is drawn again.
source "$(dirname "$0")/lib.sh"

# A line before the first entry, then ten entries of ten lines; record 23 lies in the entry
# that starts at record 22.
{
  printf 'Staff directory\r\n'
  for n in 0 1 2 3 4 5 6 7 8 9; do
    printf 'NAME:\r\nPerson %s   \r\nADDRESS:\r\n  %s Main Street\r\n\r\n' "$n" "$n"
    printf 'telephone: 040-%s\r\nDUTIES:\r\nwork\r\nTEACHING:\r\ncourses %s\r\n' "$n" "$n"
  done
} >"$WORK/RAVELO-D.TXT"
printf 'earlier\r\n' >"$WORK/OUTPUT"
block=$'NAME:\r\nPerson 2\r\nADDRESS:\r\n  2 Main Street\r\n\r\ntelephone: 040-2\r\nDUTIES:\r\nwork\r\nTEACHING:\r\ncourses 2\r\n'

start_shell
run_ravelo
wait_for '\[Esc\] EXIT' 10

keys F10
wait_for 'APPENDING TEXT to file OUTPUT\.\.\.' 5
wait_gone 'APPENDING TEXT' 5
keys F10
wait_for 'APPENDING TEXT to file OUTPUT\.\.\.' 5
wait_gone 'APPENDING TEXT' 5
expected=$(printf 'earlier\r\n%s%s' "$block" "$block" | od -An -c)
actual=$(od -An -c <"$WORK/OUTPUT")
[ "$actual" = "$expected" ] || fail "OUTPUT bytes differ:
$actual"
# The view did not move: record 23 is still on the bottom row.
[ "$(row 23 | sed 's/ *$//')" = "Person 2" ] || fail "view moved after F10"

keys F1
wait_for 'To Read; \[F1\] When Done\.' 5
row 3 | grep -q '\*  HELP  \*' || fail "help does not start at its title"
for _ in $(seq 20); do keys PageDown; done
wait_for 'e-mail: maintainers@ravelo\.example\.org' 5
row 12 | grep -q 'e-mail: maintainers@ravelo\.example\.org' || fail "last help line not on row 12"
keys Enter
wait_gone 'When Done' 5
[ "$(row 5 | sed "s/ *$//")" = "  0 Main Street" ] || fail "view not redrawn after the help"

keys Escape
wait_for '^rc=0$' 10
echo "append and help ok"
