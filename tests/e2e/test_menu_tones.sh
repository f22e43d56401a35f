#!/usr/bin/env bash
# Wrong keys pasted into the multi-search menu: each would sound a tone of 55 ms, but a tone that
# would overlap the last one is skipped, so the key after them is answered at once instead of
# after all their tones (400 keys: 22 s).
source "$(dirname "$0")/lib.sh"

browse_sample
keys F5
wait_for 'Press: \[1\] = OR' 5
tm send-keys -t e2e -l "$(printf 'x%.0s' $(seq 400))"
keys 1
wait_for 'OR: Enter text strings' 4
keys Enter
keys Enter
wait_gone 'OR: Enter text strings' 5
keys Escape
wait_for '^rc=0$' 10
echo "menu tones ok: 400 wrong keys, then the menu's answer within 4 s"
