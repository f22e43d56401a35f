#!/usr/bin/env bash
# One line of 100 MB, in a code page 437 text and in a UTF-8 one, imported under a 150 MB limit of
# address space (ulimit -v): only what the record needs of the line is held, so the import ends
# with its first 80 characters as the first record and the browser starts.
source "$(dirname "$0")/lib.sh"

long_line() { head -c 100000000 /dev/zero | tr '\0' 'x'; }
for kind in cp437 utf8; do
  rm -f "$WORK/RAVELO-D.TXT" "$WORK/RAVELO-D.RND"
  {
    if [ "$kind" = utf8 ]; then printf 'NAME: Иван '; else printf 'NAME: Ivan '; fi
    long_line
    printf '\r\n'
    for n in $(seq 1 70); do printf 'line %s\r\n' "$n"; done
  } >"$WORK/RAVELO-D.TXT"

  start_shell
  run_line "(ulimit -v 150000; exec '$RAVELO_BIN')"
  wait_for '\[Esc\] EXIT' 30
  keys Escape
  wait_for '^rc=0$' 10
  tm kill-server

  [ "$(stat -c %s "$WORK/RAVELO-D.RND")" -eq $((71 * 80)) ] || fail "$kind: not 71 records"
  first=$(head -c 80 "$WORK/RAVELO-D.RND")
  [ "$first" = "NAME: Ivan $(printf 'x%.0s' $(seq 1 69))" ] || fail "$kind: first record is: $first"
done
echo "long line ok"
