#!/usr/bin/env bash
# e2e: timing
# F10 when OUTPUT is a FIFO that nobody reads, planted in a folder that everyone may write (mode
# 1777) by another user ("nobody"), or made by the one running ravelo: the failure message comes
# within two seconds (the notice lasts one) instead of a freeze, the terminal comes back, and the
# status is 1. Timed, so it runs alone.
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  skipped fifo "needs root and setpriv for the second user"
  exit 0
fi
nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
umask 022
chmod 711 "$WORK"
shared=$WORK/shared
mkdir -m 1777 "$shared"
start_shell

for who in attacker victim; do
  cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$shared/"
  if [ "$who" = attacker ]; then nobody mkfifo "$shared/OUTPUT"; else mkfifo "$shared/OUTPUT"; fi
  run_line "cd '$shared'; '$RAVELO_BIN'"
  wait_for '\[Esc\] EXIT' 10
  start=$(date +%s%N)
  keys F10
  wait_for 'Hit any key to return to system' 5
  elapsed=$((($(date +%s%N) - start) / 1000000))
  [ "$elapsed" -le 2000 ] || fail "FIFO: the message took $elapsed ms"
  screen | grep -q '^No such device or address in OpenTextAppend' ||
    fail "$who's FIFO: no line 'No such device or address in OpenTextAppend'"
  keys x
  wait_for '^rc=' 10
  screen | grep -q '^rc=1$' || fail "$who's FIFO: exit status $(screen | grep '^rc=')"
  tm send-keys -t e2e "echo alive" Enter
  wait_for '^alive$' 5
  echo "F10 on the $who's FIFO: No such device or address in OpenTextAppend after $elapsed ms"
  rm -f "$shared"/*
done
echo "fifo ok"
